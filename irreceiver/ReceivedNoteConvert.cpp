// ReceivedNoteConvert.cpp - a received note's picture written as a JPEG in the temporary folder.
#include <stdio.h>
#include <time.h>
#include "BeamPicApi.h"
#include "BeamPicIds.h"
#include "BeamPicModule.h"
#include "IrReceiveDialog.h"
#include "QbException.h"
#include "VNotePicture.h"

// The whole file; false when it cannot be opened or read.
static bool ReadWholeNote(const char* path, std::string* text)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // The limit keeps the size within the DWORD that ReadFile takes.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        text->assign((size_t)size.QuadPart, '\0');
        DWORD read = 0;
        // An empty file succeeds without a read; a read that delivers fewer bytes than the file's
        // size counts as a failure.
        ok = text->empty() ||
             (ReadFile(file, &(*text)[0], (DWORD)text->size(), &read, NULL) && read == text->size());
    }
    CloseHandle(file);
    return ok;
}

// The note is no picture: OK waits for another, Cancel ends the dialog.
static bool AskToWaitForAnother(IrReceiveDialog* dialog)
{
    std::string text = LoadBeamPicString(IDS_IR_NOT_A_PICTURE);
    std::string caption = LoadBeamPicString(IDS_IR_ERROR_CAPTION);
    return MessageBoxA(dialog->window, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) ==
           IDOK;
}

bool ConvertReceivedNote(IrReceiveDialog* dialog, const char* path)
{
    try {
        std::string text;
        if (!ReadWholeNote(path, &text))
            throw CQbException(IRIMG_WRITE_FAILED);
        VNotePicture note(text.data(), text.size());
        // Both tests are needed: a complete VNOTE may carry no body, or one that is not a JPEG.
        if (!note.IsValid() || !note.IsJpegBody()) {
            if (AskToWaitForAnother(dialog))
                return false;
            throw CQbException(IRIMG_CANCELLED);
        }
        char folder[MAX_PATH];
        DWORD length = GetTempPathA(sizeof(folder), folder);
        // When the buffer is too small, GetTempPathA returns the size it needs instead of 0, so
        // both ends are checked.
        if (length == 0 || length >= sizeof(folder))
            throw CQbException(IRIMG_WRITE_FAILED);
        int written =
            snprintf(dialog->picturePath, sizeof(dialog->picturePath), "%s%d.jpg", folder, (int)time(NULL));
        // snprintf returns the length it wanted to write, so a result of MAX_PATH or more means
        // the path was cut. The test comes before SaveBody, so no file is created under a
        // shortened name.
        if (written < 0 || written >= (int)sizeof(dialog->picturePath) || !note.SaveBody(dialog->picturePath))
            throw CQbException(IRIMG_WRITE_FAILED);
        return true;
    } catch (const CQbException&) {
        // Passed on unchanged, so that IRIMG_CANCELLED is not turned into a write failure by the
        // handler below.
        throw;
    } catch (...) {
        // Other exceptions, such as std::bad_alloc from the strings, become a result code here, so
        // callers need to catch only CQbException.
        throw CQbException(IRIMG_WRITE_FAILED);
    }
}
