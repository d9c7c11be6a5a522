// NewsDialog.h - the modal news dialog that pages through the cached items.
#pragma once
#include <windows.h>
#include <string>

class CNewsRequest;

// Runs the dialog (template 1015) over the request's cache; flashPresent only decides whether a
// contents pane could be used: no pane exists in this build, so the comment is always shown.
void RunNewsDialog(HWND owner, CNewsRequest* request, bool flashPresent);

// The comment text as the edit box shows it: a CR before every LF.
void InsertCarriageReturns(std::string* text);
