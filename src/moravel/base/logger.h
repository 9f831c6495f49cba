// Logger: the engine's switchable debug trace.
//
// A Logger appends named lines to a trace buffer that its creator owns; it
// never writes to the table's output. A default-constructed Logger discards
// everything. Copies share the buffer but each has its own on/off switch.
#ifndef MORAVEL_TABLE_BASE_LOGGER_H_
#define MORAVEL_TABLE_BASE_LOGGER_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace moravel::table::base {

class Logger {
 public:
  Logger() = default;
  Logger(std::shared_ptr<std::string> trace, std::string name)
      : trace_(std::move(trace)), name_(std::move(name)) {}

  // Returns a logger writing to the same buffer under `name`, with the same
  // on/off state.
  Logger Named(std::string_view name) const {
    Logger sub(trace_, std::string(name));
    sub.enabled_ = enabled_;
    return sub;
  }

  void Enable(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_ && trace_ != nullptr; }
  const std::string& Name() const { return name_; }

  // Appends "[name] message\n" to the trace when enabled.
  void Log(std::string_view message) const {
    if (!Enabled()) return;
    trace_->append("[").append(name_).append("] ").append(message).append("\n");
  }

 private:
  std::shared_ptr<std::string> trace_;
  std::string name_;
  bool enabled_ = false;
};

}  // namespace moravel::table::base

#endif  // MORAVEL_TABLE_BASE_LOGGER_H_
