#pragma once

#include <functional>

namespace tessaro {

// A window made on its first use and kept for the run (its Qt parent owns it), so that start-up
// builds only the main window. A window made late reads the texts in use when it is made.
template <class Window> class OnFirstUse
{
public:
    explicit OnFirstUse(std::function<Window *()> make) : m_make(std::move(make)) {}

    Window &get()
    {
        if (!m_window)
            m_window = m_make();
        return *m_window;
    }
    // Null until the window is first used.
    Window *ifCreated() const { return m_window; }

private:
    std::function<Window *()> m_make;
    Window *m_window = nullptr;
};

} // namespace tessaro
