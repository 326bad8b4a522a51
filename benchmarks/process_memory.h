#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// What this process occupies now, in KiB, from /proc/self/smaps_rollup: the proportional set size (each
// shared page counted by the share of the processes mapping it) and the resident set size. Zero for a
// figure that cannot be read (another system, no such file).
struct ProcessMemory
{
    qint64 pssKiB = 0;
    qint64 rssKiB = 0;

    static ProcessMemory current()
    {
        ProcessMemory memory;
        QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
        if (!rollup.open(QIODevice::ReadOnly))
            return memory;
        const QList<QByteArray> lines = rollup.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 2)
                continue;
            if (fields[0] == "Pss:")
                memory.pssKiB = fields[1].toLongLong();
            else if (fields[0] == "Rss:")
                memory.rssKiB = fields[1].toLongLong();
        }
        return memory;
    }
};
