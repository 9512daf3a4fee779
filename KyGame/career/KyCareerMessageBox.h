#pragma once
// One way to the message-box channel for the career's services: through a
// stand-in the service's hooks name (tools and checks), else the pop-up
// manager's message boxes. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class KyCareerMessageBox {
public:
    using CloseCallback = std::function<void(const std::string& result)>;
    using Params = std::map<std::string, std::string>;
    // The box's type, its macro texts (string ids) and the callback run with
    // the result when it closes; the box's id, 0 or less when it cannot be
    // shown (the callback is then never run).
    using Shower = std::function<int32_t(const char* type, const Params& params, CloseCallback onClose)>;

    static int32_t show(const Shower& standIn, const char* type, const Params& params, CloseCallback onClose);
};
