/*
 * Entry point of trackdice: hands its arguments to trackdice_main.
 */
#include "app/entry.h"

int main(int argc, char** argv) {
  return trackdice::trackdice_main(argc, argv);
}
