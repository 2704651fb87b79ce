#pragma once

#include "platform/Desktop.h"

// The busy pointer for as long as the guard lives, so that every way out of a command puts the
// default pointer back.
class BusyPointer
{
public:
    explicit BusyPointer(MousePointerService &pointer)
        : m_pointer(pointer)
    {
        m_pointer.setBusy();
    }
    ~BusyPointer() { m_pointer.setDefault(); }

    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    MousePointerService &m_pointer;
};
