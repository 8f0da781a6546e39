/*
 * Entry point of routescan: hands its arguments to routescan_main.
 */
#include "app/entry.h"

int main(int argc, char** argv) {
  return trackdice::routescan_main(argc, argv);
}
