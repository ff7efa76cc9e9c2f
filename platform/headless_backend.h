// The headless backend: no window, no sound, no waiting; input from the script.
#pragma once

#include "platform/machine.h"
#include "platform/script_player.h"

namespace machine {

class Headless_backend : public Backend {
  public:
    explicit Headless_backend(const Settings& settings);
    void poll(long idle_polls) override;
    void wait_for_input() override;
    long wake_when_idle() const override { return script_.next_at_once() ? 0 : idle_limit_; }
    Script_player& script() { return script_; }
    void set_idle_limit(long polls) { idle_limit_ = polls; }

  private:
    Script_player script_;
    long idle_limit_;
};

} // namespace machine
