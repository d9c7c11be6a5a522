// MailPeer.h - the SMTP peers that mailpeer.py runs on 127.0.0.1 for the test run, seen from Windows,
// and small text helpers for comparing what the peers decoded.
#pragma once
#include <windows.h>
#include <string>

namespace mailpeer {

// Port of a peer ("real", "refuse-second", "multiline", "silent", "close-after-greeting",
// "stall-data", "no-accept", "closed"); 0 when the peers are not running.
int Port(const char* name);

// Folder where the real server stored the message of a sender; "" when none came before the deadline.
std::string WaitForReal(const std::string& sender, int timeoutMs);
// Dialogue log of a scripted peer's connection with a sender; "" when none came before the deadline.
std::string WaitForScriptedLog(const char* peer, const std::string& sender, int timeoutMs);
// Raw DATA bytes (still dot-stuffed) a scripted peer received from a sender.
std::string ScriptedData(const char* peer, const std::string& sender);

std::string ReadFile(const std::string& path);
// Shift-JIS (code page 932) or UTF-8 to UTF-16.
std::wstring FromCodePage(const std::string& text, UINT codePage);
// NFKC of a Shift-JIS text: what it reads as once half-width katakana are widened.
std::wstring NfkcOfSjis(const std::string& sjis);
// NFKD, where composed and combined sound marks compare equal.
std::wstring Nfkd(const std::wstring& text);

} // namespace mailpeer
