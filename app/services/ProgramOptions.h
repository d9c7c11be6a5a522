// Program options of Profile.dat [common]: one record loaded at start-up and saved at exit,
// and the few settings that travel with them.
#pragma once
#include <windows.h>
#include <stdint.h>

enum {
    KANREN_COUNT = 40,
    VIEWERPRG_MAX = 500, // tool n is command 21000 + n
    RECENT_COMMAND_COUNT = 10,
    SEARCH_CONDITIONS_SIZE = 560,
    J2K_OPTIONS_SIZE = 112,
};

// One outside tool of [ViewerPrg].
struct ViewerPrgEntry {
    char name[MAX_PATH];
    char path[MAX_PATH];
};
static_assert(sizeof(ViewerPrgEntry) == 520, "layout");

// Field names are the profile keys; 3dpaging and 3dtype become Paging3d and Type3d.
struct ProgramOptionsRecord {
    int PcdSize;
    char Kanren[KANREN_COUNT][MAX_PATH];
    char TextEditor[MAX_PATH];
    char SoundRecorder[MAX_PATH];
    ViewerPrgEntry* ViewerPrg; // memory block, ViewerPrgCount entries
    int ViewerPrgCount;
    int BHelp;
    int FiBh;
    int TiBh;
    int DspMenuBtn;
    int Animate;
    int Paging3d;
    int Type3d;
    int AnimateCnt;
    int AbmAni;
    int AbmAniCnt;
    int BksAni;
    int BksAniCnt;
    int FrameShadow;
    int JpegQuality;
    int JpegTnQuality; // -1 unset; older value for this run only, never saved
    int j2kq;
    uint8_t j2kopt[J2K_OPTIONS_SIZE];
    LOGFONTA MenuFont;
    int ImgWndType;
    int CntrScrn;
    int AdjustImg;
    int MoveToCenter;
    int FulType;
    COLORREF FulBkClr;
    int FulEfct;
    int ImageSnd;
    int Link;
    int FastThumb;
    int Jpeg;
    int UseXaudio;
    int Wizard;
    int pimoff;
    int OldEdit;
    int OldPrnt;
    int OldMail;
    int OldDsp3;
    int DelLnkOrg;
    int IdMedia;
    int TrashAbm;
    int DspDate;
    int TrashFolder;
    int AtrashFolder;
    int InhSnd;
    int MenuRec;
    int JpegThumb; // -1 unset; older value for this run only, never saved
    int menutype;
    int easymenu;
    int ExtTab; // never saved
    int abmexe;
    int siconw;
};
static_assert(sizeof(LOGFONTA) == 60, "MenuFont is stored as a 60-byte struct");

extern ProgramOptionsRecord ProgramOptions;

// Three lists of command ids, each ended by 0 when shorter than 10.
struct RecentCommandListsRecord {
    int album[RECENT_COMMAND_COUNT];
    int bookshelf[RECENT_COMMAND_COUNT];
    int image[RECENT_COMMAND_COUNT];
};
extern RecentCommandListsRecord RecentCommandLists;

// Loaded and saved with the options, owned by the windows and commands that use them.
struct OptionCompanionsRecord {
    RECT bookshelfRect; // all 0: the window takes its default place
    RECT explorerRect;
    uint8_t searchConditions[SEARCH_CONDITIONS_SIZE];
    int searchConditionsPresent; // 0: none stored yet, nothing to save
    int bhlpwait;                // ms; never saved
};
extern OptionCompanionsRecord OptionCompanions;

// The processor clock in MHz that seeds AnimateCnt; tests put their own here.
extern int (*ProgramOptionsCpuClock)(void);

// The shelf's own profile (BKSPROF.DAT) holds the options that moved there from Profile.dat.
void LoadProgramOptions(const char* shelfProfile);
void SaveProgramOptions(int activeShelf); // activeShelf is stored as activebks
