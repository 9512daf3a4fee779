/*
 * Maps custom type codes to their handlers through one table for the whole process. It stores only
 * the pointer, so a handler must outlive its registration; registering a code again replaces its
 * handler, and checkType logs an unregistered code and returns null.
 */
#include "CustomTypeBase.h"

#include "Logger.h"

namespace ExitGames {
namespace Common {

namespace {
const CustomTypeHandler* gCustomTypeHandlers[256] = {};
}

void CustomTypeBase::registerType(nByte customType, const CustomTypeHandler* handler) {
    gCustomTypeHandlers[customType] = handler;
}

const CustomTypeHandler* CustomTypeBase::checkType(nByte customType) {
    const CustomTypeHandler* h = gCustomTypeHandlers[customType];
    if (!h)
        photonLog(commonLogger(), DebugLevel::ERRORS, __FILE__, "ExitGames::Common::CustomTypeBase::checkType", false,
                  __LINE__, u"Custom type %d is not registered!!!", int(customType));
    return h;
}

}  // namespace Common
}  // namespace ExitGames
