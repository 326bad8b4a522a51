/*
 * Builds outgoing messages with buildOutgoingMessage and reads the bytes back with the .eml
 * importer's parseEml. Each test therefore checks both the wire form and that the fields survive a
 * round trip. reply() supplies a message with a non-ASCII sender, subject and body, two recipients
 * and reply headers, and each test changes only what it needs.
 */
#include "accounts/eml_import.h"
#include "mailsync/outgoing_message.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace roruvidor::server {
namespace {

OutgoingMessage reply()
{
    OutgoingMessage message;
    message.fromName = "王小明";
    message.fromEmail = "xiaoming@mail.test";
    message.to = {"ann@example.org", "bob@example.org"};
    // The long, partly non-ASCII subject needs both encoding and folding, and the exact-match
    // check below proves both are undone on parsing.
    message.subject =
        "Re: 周末计划 and a long subject line that goes on well past the width of one header line";
    message.body = "你好 Ann,\nsee you at 10.\n";
    // newMessageId is given the sender's address, and a later check expects the id to carry its
    // domain, @mail.test.
    message.messageId = newMessageId(message.fromEmail);
    message.inReplyTo = "original@example.org";
    message.references = "<first@example.org>";
    // A fixed value lets the parsed date be compared exactly.
    message.dateMillis = 1'700'000'000'000;
    return message;
}

TEST(OutgoingMessage, HeadersAreEncodedAndAReplyNamesItsOriginal)
{
    const OutgoingMessage message = reply();
    const std::string bytes = buildOutgoingMessage(message);
    // Every header is plain ASCII on the wire; the text comes back as it was written.
    const std::string headers = bytes.substr(0, bytes.find("\r\n\r\n"));
    for (const char c : headers)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << headers;
    EXPECT_NE(headers.find("In-Reply-To: <original@example.org>"), std::string::npos) << headers;
    // In-Reply-To was set without angle brackets and must come out wrapped in them. References
    // keeps its existing entry and gets the replied-to id appended after it.
    EXPECT_NE(headers.find("References: <first@example.org> <original@example.org>"), std::string::npos)
        << headers;
    EXPECT_NE(headers.find("Message-Id: <" + message.messageId + ">"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Date: "), std::string::npos);
    EXPECT_NE(message.messageId.find("@mail.test"), std::string::npos);

    const auto parsed = parseEml(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->senderName, "王小明");
    EXPECT_EQ(parsed->senderEmail, "xiaoming@mail.test");
    EXPECT_EQ(parsed->subject, message.subject);
    EXPECT_EQ(parsed->messageId, message.messageId);
    EXPECT_NE(parsed->to.find("bob@example.org"), std::string::npos);
    EXPECT_NE(parsed->body.find("你好 Ann"), std::string::npos);
    EXPECT_EQ(parsed->dateMillis, message.dateMillis);
}

TEST(OutgoingMessage, AttachmentsTravelInBase64AndComeBackWhole)
{
    char pattern[] = "/tmp/roruvidor-outgoing-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    std::string binary;
    // Because 7 shares no factor with 256, the truncated values i*7 cycle through every byte
    // value, zeros and high bytes included, across 70,000 bytes.
    for (int i = 0; i < 70'000; ++i)
        binary.push_back(static_cast<char>(i * 7));
    std::ofstream(dir / "a.bin", std::ios::binary) << binary;

    OutgoingMessage message = reply();
    // With inReplyTo empty, no In-Reply-To header is written at all.
    message.inReplyTo.clear();
    // An attachment's fields are display name, content type and a path that is read when the
    // message is built; the name here is non-ASCII and has a space.
    message.attachments = {{"报告 final.pdf", "application/pdf", dir / "a.bin"}};
    const std::string bytes = buildOutgoingMessage(message);
    EXPECT_EQ(bytes.find("In-Reply-To"), std::string::npos);
    EXPECT_NE(bytes.find("Content-Transfer-Encoding: base64"), std::string::npos);
    const auto parsed = parseEml(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->attachments.size(), 1u);
    EXPECT_EQ(parsed->attachments[0].fileName, "报告 final.pdf");
    EXPECT_EQ(parsed->attachments[0].contentType, "application/pdf");
    EXPECT_EQ(parsed->attachments[0].bytes, binary);

    // A path that does not exist makes the build throw std::runtime_error.
    message.attachments = {{"gone.txt", "text/plain", dir / "missing"}};
    EXPECT_THROW(buildOutgoingMessage(message), std::runtime_error);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace roruvidor::server
