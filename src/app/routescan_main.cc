#include "app/entry.h"

int main() {
  return trackdice::routescan_main();
}
