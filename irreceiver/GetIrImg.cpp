// GetIrImg.cpp - the library's export: the receive dialog's result, errors shown to the user.
#include <string.h>
#include "BeamPicApi.h"
#include "BeamPicIds.h"
#include "BeamPicModule.h"
#include "IrReceiveDialog.h"
#include "QbException.h"

// Runs the receive dialog for the DLL's caller and turns its outcome into a result code, whether
// it was returned or thrown. Exceptions from the dialog are caught here and do not reach the
// caller. An error code doubles as the id of its message text, so ShowIrError needs no mapping.
static void ShowIrError(int result)
{
    std::string text = LoadBeamPicString(result);
    std::string caption = LoadBeamPicString(IDS_IR_ERROR_CAPTION);
    MessageBoxA(NULL, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

BEAMPIC_API int __cdecl GetIrImg(char* path)
{
    int result = IRIMG_ERROR;
    try {
        IrReceiveDialog dialog = {};
        result = RunIrReceiveDialog(&dialog);
        if (result == IRIMG_RECEIVED)
            memcpy(path, dialog.picturePath, strlen(dialog.picturePath) + 1);
    } catch (const CQbException& e) {
        result = e.GetCode();
    } catch (...) {
        result = IRIMG_ERROR;
    }
    if (result != IRIMG_RECEIVED && result != IRIMG_CANCELLED)
        ShowIrError(result);
    return result;
}
