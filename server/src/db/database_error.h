// A failed SQLite call. constraintViolation tells a unique or foreign-key clash apart from real faults.
#pragma once

#include <stdexcept>
#include <string>

namespace roruvidor::server {

class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const std::string &what, bool constraintViolation = false)
        : std::runtime_error(what)
        , m_constraintViolation(constraintViolation)
    {}

    bool constraintViolation() const { return m_constraintViolation; }

private:
    bool m_constraintViolation;
};

} // namespace roruvidor::server
