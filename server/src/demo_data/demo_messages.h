// The demo mailbox of --seed-demo as plain values: what each message says, where it lies and how old it
// is. Storing and analysing them is the seed's job; this file only holds the content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::server {

struct DemoAttachment
{
    std::string fileName;
    std::string contentType;
    std::string bytes;
};

struct DemoMessage
{
    std::string_view folder;
    std::string_view senderName; // empty together with senderEmail: the mailbox owner wrote it
    std::string_view senderEmail;
    std::string_view recipient; // empty: the mailbox owner
    std::string_view replyTo;
    std::string_view subject;
    std::string body;
    int ageMinutes = 0; // before the moment of seeding
    bool read = false;
    std::vector<DemoAttachment> attachments;
};

// A message waiting in the drop folder as an .eml file, for an account sync to import.
struct DemoDropMessage
{
    std::string_view fileName; // ends in .eml
    std::string_view senderName;
    std::string_view senderEmail;
    std::string_view replyTo;
    std::string_view subject;
    std::string_view body; // plain text
    int ageMinutes = 0;
    std::vector<DemoAttachment> attachments;
};

// About sixty messages over every folder, newest first. The newsletter's pictures are found under
// `pictureBase` (demoPictureBase).
std::vector<DemoMessage> demoMessages(std::string_view pictureBase);

std::vector<DemoDropMessage> demoDropMessages();

} // namespace roruvidor::server
