#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Lets the user pick one file of any type, as the platform's native open dialog does.
class FilePicker
{
public:
    FilePicker() = default;
    FilePicker(const FilePicker &) = delete;
    FilePicker &operator=(const FilePicker &) = delete;
    virtual ~FilePicker() = default;

    // The local path of the picked file; none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> pickFile() = 0;
};
