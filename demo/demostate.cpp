/*
 * Creates the shared state on the first call to Demo.
 */
#include "demostate.h"

namespace zevude_2006_11_1 {

DemoState& Demo() {
  static DemoState state;
  return state;
}

}  // namespace zevude_2006_11_1
