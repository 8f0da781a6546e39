/*
 * Breaks explorer_compare's ties by byte order, so sorting gets a strict order.
 */
#include "catalogue/name_order.h"

namespace trackdice {

bool explorer_order(std::string_view a, std::string_view b) {
  int order = explorer_compare(a, b);
  return order != 0 ? order < 0 : a < b;
}

}  // namespace trackdice
