#pragma once
// Vibration of the device. The desktop front-end rumbles a gamepad and shakes the view a little;
// headless runs only count the requests.

namespace eng {

class Haptics {
public:
    virtual ~Haptics() = default;
    /// A short fixed pattern; `milliseconds` picks which (the desktop knows 20 and 100).
    virtual void Vibrate(int milliseconds) = 0;
};

class NullHaptics final : public Haptics {
public:
    void Vibrate(int milliseconds) override {
        ++count;
        last = milliseconds;
    }
    int count = 0;
    int last = 0;
};

}  // namespace eng
