// The state of one wizard run, and the records of its catalogues and cover editor.
#pragma once
#include <windows.h>
#include "Wizard.h"
#include "CommonTextFx.h"

struct WizardCatalogueEntry {
    HWND cell;
    void* picture; // fitted to the cell
    RECT pictureRect;
    char path[MAX_PATH]; // empty for the built-in cover styles
};

// A growable list of catalogue cells with its scrolling.
struct WizardCatalogue {
    HWND window;
    WizardCatalogueEntry* entries;
    int count;
    int scrollPos, scrollRange;
    int wheelRest, inWheel;
};

struct WizardItemCell {
    RECT rect;
    int code;
    char label[64];
    int enabled;
};

struct WizardButton {
    HWND window;
    void* picture;
};

struct CoverPictureObject {
    void* picture;
    RECT rect;
    COLORREF transparent; // -1 none
    int shadow;
    int border;
    char path[MAX_PATH];
};

struct CoverTextObject {
    RECT rect;
    char* text;    // lines separated by CR LF
    LOGFONTA font; // height in units of a 640-wide cover
    COLORREF colour;
    int vertical;
};

enum { WIZ_ITEM_CELLS = 18 };

struct WizardState {
    // frame
    HWND frame;
    void* cork;
    void* area;
    // heading
    RECT titleRect;
    LOGFONTA titleFont;
    char title[128];
    RECT textRect;
    LOGFONTA textFont;
    char text[512];
    // buttons
    WizardButton close, previous, next, ok, cancel;
    // picture catalogue
    WizardCatalogue pictures;
    int* chosen;
    int chosenCount;
    int singlePicture;
    WizardButton clearChoice, selectAll;
    // layout page
    WizardCatalogue layouts;
    HWND layoutGroupBox;
    int groupCount;
    int groupIndex;
    char* groupNames; // 260-byte entries
    char* groupDisplayNames;
    int chosenLayout; // -1 none
    int sheetStep;    // Next from 200 goes to 201
    // cover page
    WizardCatalogue covers;
    int chosenCover; // -1 none
    HWND coverQuestion, coverYes, coverNo;
    // name page
    HWND nameEdit;
    HWND rowLabels[4], rowButtons[4][2];
    // cover editor
    HWND editorFrame, canvas;
    CoverPictureObject* coverPictures;
    int coverPictureCount;
    CoverTextObject* coverTexts;
    int coverTextCount;
    TextFxObject placingFreeText; // guide lines in cover coordinates; Placing set while it waits for them
    int freeTextPhase;            // 1: the next press draws the first line, 0 the second
    TextFxObject* coverFreeTexts;
    int coverFreeTextCount;
    HBITMAP background;
    POINT lastPoint;
    void* addButtons;
    void* trash;
    void* hint;
    HWND addPicture, addText;
    // new album
    AlbumRecord newAlbum;
    AlbumRecord* coverAlbum;
    // item grid
    RECT itemsRect;
    WizardItemCell cells[WIZ_ITEM_CELLS];
    LOGFONTA itemFont;
    // strips
    void* functionStrip;
    void* sheetStrip;
    void* sourceStrip;
    void* stripOfStep; // borrowed
    // progress and choices
    int step;
    int function;
    int source;
    int sheet;
    int temporaryPictures;
    int startAtSource;
    int editCover;
    int coverMode;
    char cardJobDrive;
    int trashHidden;
    HMODULE pack;
    int modalEnded; // the album is being filled with the rest of the program enabled
};

extern WizardState* Wizard;

// Step rules, read from the state (WizardSteps.cpp): the step Next or Previous leads to, or 0 when
// the button does nothing (Previous from 250 asks first: WIZ_ASK_FIRST).
enum { WIZ_ASK_FIRST = -1 };
int WizardNextStep(const WizardState* s);
int WizardPreviousStep(const WizardState* s);
int WizardNextBlocked(const WizardState* s);
int IsSinglePictureFunction(int function);

// Scroll range of a catalogue of n cells, perRow to a row of rowHeight pixels.
int CatalogueScrollRange(int n, int perRow, int rowHeight);

// Picture catalogue (WizardPictures.cpp)
int CreatePictureCatalogue(void);
int LoadPicturesFromSource(void);
void DestroyPictureCatalogue(void);
void ShowPictureCatalogue(int show);
void SelectAllPictures(void);
void ClearPictureChoice(void);
int FillPictureCatalogue(char* list, int count);
void ClearCatalogue(WizardCatalogue* c);
int AddCatalogueCell(WizardCatalogue* c, const char* className, void* picture, const char* path, int cellW,
                     int cellH, int perRow, int rowHeight, int visible);
void ScrollCatalogue(WizardCatalogue* c, int code, int line, int page);
void WheelCatalogue(WizardCatalogue* c, WPARAM wp);
int FindCatalogueCell(const WizardCatalogue* c, HWND cell);
void PaintCatalogueCell(HWND cell, const WizardCatalogueEntry* e, int chosen);
int ListFolderFiles(const char* folder, int recursive, char** list, int* count, int* capacity);
int AppendPath(char** list, int* count, int* capacity, const char* path);

// Layout, cover and name pages (WizardPages.cpp)
int CreateLayoutPage(void);
void DestroyLayoutPage(void);
void ShowLayoutPage(int show);
void OnLayoutGroupChange(void);
int CreateCoverPage(void);
void DestroyCoverPage(void);
void ShowCoverPage(int show);
void OnCoverQuestion(int id);
int CreateAlbumNamePage(void);
void DestroyAlbumNamePage(void);
void ShowAlbumNamePage(int show);
void OnAlbumNameCommand(int id, int code);
void SetUpSheetCells(void);

// Finishing (WizardFinish.cpp)
int FinishWizardFunction(void);
int FinishWizardAlbum(void);
int CopyChosenPicturesToFolder(const char* folder);
void ChosenPicturePath(int i, char* out);
// Copies a library cover's three files to the album (the spine's "spine" name as a fallback).
int CopyLibraryCoverFiles(AlbumRecord* album, const char* frontName);

// Cover editor (CoverEditor.cpp)
int CreateCoverEditor(void);
void DestroyCoverEditor(void);
void ShowCoverEditor(int show);
int SaveEditedCovers(AlbumRecord* album);
void AddCoverPicture(void);
void AddCoverText(void);
// Starts placing a free-form text: the next two presses on the canvas draw its guide lines.
int BeginCoverFreeText(const char* text, const LOGFONTA* font, COLORREF colour);
void EndCoverFreeTextPlacing(void);
int FindCoverFreeTextAt(POINT cover); // -1 none
void DrawCoverEditorHint(HDC dc);
void RenderCoverCanvas(HDC target, int guides, int live);
// The canvas's context menu for the object under the cover point (the caller destroys it).
HMENU BuildCoverCanvasMenu(POINT p);
