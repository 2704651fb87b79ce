#pragma once

#include <QtGlobal>

// Milliseconds since the system started, as an unsigned 32-bit count that wraps after about
// 49.7 days. The clock and its stop guard are built around exactly this range.
class TickCounter
{
public:
    virtual ~TickCounter() = default;
    virtual quint32 milliseconds() const = 0;
};

class SystemTickCounter final : public TickCounter
{
public:
    quint32 milliseconds() const override;
};
