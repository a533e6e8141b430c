#ifndef ZEVUDE_CORE_INTERNAL_KTIMEMODES_H
#define ZEVUDE_CORE_INTERNAL_KTIMEMODES_H

namespace zevude_2006_11_1 {
namespace internal {

// Time modes 1 to kLastTimeMode have frame units; 0 stands for the global mode.
constexpr int kLastTimeMode = 13;

}  // namespace internal
}  // namespace zevude_2006_11_1

#endif
