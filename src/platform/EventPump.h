#pragma once
// Lets the event loop run inside a long operation, so that its stop button
// can be pressed. Without an event loop (logic tests) nothing runs.
namespace vok {

class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void processEvents() = 0;
};

class NoEventPump : public EventPump {
 public:
  void processEvents() override {}
};

// The application's own event loop.
class QtEventPump : public EventPump {
 public:
  void processEvents() override;
};

}  // namespace vok
