#pragma once

#include <QString>

// Texts another person chose (sender names, subjects, attachment names), made safe to show. Direction
// controls (embeddings, overrides, isolates and marks) let a sender reorder what the reader sees:
// "invoice" U+202E "fdp.exe" reads as "invoiceexe.pdf". They are dropped for display, which shows the
// characters in their real order.
namespace DisplayText {

bool hasDirectionControls(const QString &text);
QString withoutDirectionControls(const QString &text);

// The sender as a list or header shows it: the name without direction controls, followed by the real
// address in angle brackets when the name holds an address that is not the sender's own
// ("support@bank.example" <crook@elsewhere.example>).
QString senderLabel(const QString &name, const QString &address);

} // namespace DisplayText
