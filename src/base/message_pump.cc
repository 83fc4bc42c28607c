#include "base/message_pump.h"

namespace base {

MessagePump::~MessagePump() = default;

}  // namespace base
