// Controls of the search dialogs and their result dialogs.
#pragma once
#include "StringIds.h"

// Numbers that tie the controls of the search dialogs to the code that reads them, so a value
// changed here must also change in the dialog template that uses it.
#define IDC_SEARCH_THIS_ALBUM  11550
#define IDC_SEARCH_ALL_ALBUMS  11560
#define IDC_SEARCH_TEXT        11790
#define IDC_SEARCH_ANY_WORD    11800
#define IDC_SEARCH_ALL_WORDS   11801
#define IDC_SEARCH_RUN         11820
#define IDC_SEARCH_EXTRACT     11830
#define IDC_SEARCH_NEXT        11840
#define IDC_SEARCH_PREVIOUS    11841
#define IDC_SEARCH_DELETE      11842
#define IDC_SEARCH_SAME_LIST   11843
#define IDC_SEARCH_DATE_CHECK  11850
#define IDC_SEARCH_FROM_YEAR   11851 // edits 11851..11861 step 2, their scroll bars one above
// The six edits run 11851, 11853 and so on up to 11861, so the last bar is 11862.
#define IDC_SEARCH_TO_DAY_SPIN 11862
#define IDC_SEARCH_NAME_CHECK  13564
#define IDC_SEARCH_NAME        13565
#define IDC_SEARCH_EXT_CHECK   13566
#define IDC_SEARCH_EXT         13567
#define IDC_SEARCH_SIZE_CHECK  13568
#define IDC_SEARCH_SIZE_FROM   13569
#define IDC_SEARCH_SIZE_TO     13570
#define IDC_SEARCH_RESULT_TEXT 13571
