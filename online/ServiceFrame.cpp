// ServiceFrame.cpp - the connect question and error boxes of the exports that talk to the user.
#include "ServiceFrame.h"
#include "ConnectionCheck.h"
#include "OnlineModule.h"
#include "OnlineStringIds.h"
#include "QbException.h"

// Brings the program on line before a request and shows the text of a failed one. AskToConnect
// reports by exception only, so a plain return means connected.
void AskToConnect(int questionId, int failureId, HWND owner)
{
    if (CheckConnection(false))
        return;
    if (ShowOnlineBox(owner, LoadOnlineString(questionId), IDS_CAPTION_QUESTION,
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        throw CQbException(2);
    if (CheckConnection(true))
        return;
    throw CQbException(failureId);
}

void ShowResultError(HWND owner, int result)
{
    // Only the low word selects the text: 0x80072EE7 looks up string 12007.
    std::string text = LoadOnlineString(result & 0xFFFF);
    if (text.empty())
        text = LoadOnlineString(IDS_UNKNOWN_ERROR);
    ShowOnlineBox(owner, text, IDS_CAPTION_ERROR, MB_OK | MB_ICONERROR);
}
