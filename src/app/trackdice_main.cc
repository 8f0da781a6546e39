#include "app/entry.h"

int main() {
  return trackdice::trackdice_main();
}
