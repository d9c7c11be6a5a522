// Message boxes by string id of the caller's instance; the forms ending in 3 take a ready text and two zeros.
#pragma once

COMMON_API void SetMessageBoxCaption(const char* caption);
COMMON_API void DispErrorMessage(HWND owner, HINSTANCE instance, int id);
COMMON_API void DispErrorMessage3(HWND owner, const char* text, int, int);
COMMON_API void DispFileNotFoundErrorMessage(HWND owner, const char* path);
COMMON_API void DispInformation(HWND owner, HINSTANCE instance, int id);
COMMON_API void DispInformation3(HWND owner, const char* text, int, int);
COMMON_API int DispQuestion(HWND owner, HINSTANCE instance, int id); // nonzero = yes
COMMON_API int DispQuestion3(HWND owner, const char* text, int, int);
COMMON_API int DispQuestionDN(HWND owner, HINSTANCE instance, int id); // "no" is the default button
COMMON_API int DispQuestionDN3(HWND owner, const char* text, int, int);
COMMON_API int ConfirmTheOperation(HWND owner, HINSTANCE instance, int id); // nonzero = OK
COMMON_API int ConfirmTheOperation3(HWND owner, const char* text, int, int);
COMMON_API int ConfirmTheOperationDN(HWND owner, HINSTANCE instance, int id);
COMMON_API int ConfirmTheOperationDN3(HWND owner, const char* text, int, int);
