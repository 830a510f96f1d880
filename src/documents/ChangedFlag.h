#pragma once

#include <functional>

// A document's "changed" flag: read and set as a bool, and it tells a listener when its value changes, so
// that the crash journal learns of every save, revert and load wherever the flag is set.
class ChangedFlag
{
public:
    ChangedFlag() = default;
    ChangedFlag(const ChangedFlag &) = delete;
    ChangedFlag &operator=(const ChangedFlag &) = delete;

    ChangedFlag &operator=(bool value)
    {
        if (value != m_value) {
            m_value = value;
            if (m_listener)
                m_listener(value);
        }
        return *this;
    }
    operator bool() const { return m_value; }

    void setListener(std::function<void(bool)> listener) { m_listener = std::move(listener); }

private:
    bool m_value = false;
    std::function<void(bool)> m_listener;
};
