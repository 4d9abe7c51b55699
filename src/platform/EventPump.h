#pragma once
// Lets the event loop run inside a long operation, so that its stop button
// can be pressed. Without an event loop (logic tests) nothing runs.
namespace vok {

class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void processEvents() = 0;
  // Called once per record by the passes over a whole file: runs the event
  // loop when it is due. Here every time; the application's pump only every
  // few hundredths of a second, since one run costs more than a record.
  virtual void poll() { processEvents(); }
};

class NoEventPump : public EventPump {
 public:
  void processEvents() override {}
};

// The application's own event loop.
class QtEventPump : public EventPump {
 public:
  void processEvents() override;
  void poll() override;

 private:
  long long lastRunNs_ = 0;
};

}  // namespace vok
