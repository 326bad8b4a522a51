#pragma once

class AppLinkLauncher;
class FilePicker;
class LanguageSwitcher;
class MailControllerState;

// What AppServices hands every screen backend. Not owned; everything outlives the backends.
struct BackendContext
{
    MailControllerState &controller;
    // Emits languageChanged after a switch: texts built in C++ notify then.
    const LanguageSwitcher &language;
    AppLinkLauncher &links;
    FilePicker &files;
};
