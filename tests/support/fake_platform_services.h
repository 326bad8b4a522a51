#pragma once

#include "application/external_link_opener.h"
#include "application/file_picker.h"

#include <QStringList>

// Records the addresses the controller hands to the browser; with `refuses` set, none opens.
class RecordingLinkOpener final : public ExternalLinkOpener
{
public:
    bool openExternalLink(const QString &address) override
    {
        if (refuses)
            return false;
        opened.append(address);
        return true;
    }

    QStringList opened;
    bool refuses = false;
};

// Answers every pick with `nextPick` (none: the user cancelled) and counts the picks.
class FakeFilePicker final : public FilePicker
{
public:
    QCoro::Task<std::optional<QString>> pickFile() override
    {
        ++pickCount;
        co_return nextPick;
    }

    std::optional<QString> nextPick;
    int pickCount = 0;
};
