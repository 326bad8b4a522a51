#pragma once

#include <QtGlobal>

// Tells a late answer from a current one. Each start() begins a round and hands out its ticket; the
// ticket stays current until the next start() or end(). A coroutine keeps its ticket across its awaits
// and drops what it fetched once the ticket is no longer current.
class Generation
{
public:
    class Ticket
    {
    public:
        Ticket() = default;
        friend bool operator==(Ticket, Ticket) = default;

    private:
        friend class Generation;
        explicit Ticket(quint64 value)
            : m_value(value)
        {}
        quint64 m_value = 0;
    };

    [[nodiscard]] Ticket start() { return Ticket(++m_value); }
    // No ticket handed out so far is current any more.
    void end() { ++m_value; }
    Ticket current() const { return Ticket(m_value); }
    bool isCurrent(Ticket ticket) const { return ticket.m_value == m_value; }

private:
    quint64 m_value = 0;
};
