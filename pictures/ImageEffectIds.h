// Control ids of the image effect dialogs (the first bar and the preview box share the one-value
// dialog's ids).
#pragma once
#include "PictureEditingIds.h"
#define IDC_EFFECT_LABEL1       10450
#define IDC_EFFECT_SCROLL2      10451
#define IDC_EFFECT_VALUE2       10452
#define IDC_EFFECT_MIN2         10453
#define IDC_EFFECT_MAX2         10454
#define IDC_EFFECT_LABEL2       10455
#define IDC_EFFECT_SCROLL3      10461
#define IDC_EFFECT_VALUE3       10462
#define IDC_EFFECT_MIN3         10463
#define IDC_EFFECT_MAX3         10464
#define IDC_EFFECT_LABEL3       10465
#define IDC_EFFECT_CHANNEL      10470
#define IDC_EFFECT_DIRECTION0   10480 // .. 10487
#define IDC_EFFECT_CENTRE_FRAME 10490
#define IDC_EFFECT_CENTRE_X     10491
#define IDC_EFFECT_CENTRE_Y     10492
#define IDC_EFFECT_CENTRE_TEXT  10493
#define IDC_EFFECT_TYPE1        10500 // .. 10507
#define IDC_EFFECT_EDGE_COLOUR  10510
#define IDC_SIZE_WIDTH          10520
#define IDC_SIZE_HEIGHT         10521
#define IDC_SIZE_KEEP_RATIO     10522
#define IDC_SIZE_CUSTOM         10523
#define IDC_SIZE_PRESET0        10524 // .. 10529: 2.5, 2, 1.5, 0.75, 0.5, 0.25 times
#define IDC_COLOUR_BITS1        10540
#define IDC_COLOUR_BITS4        10541
#define IDC_COLOUR_BITS8        10542
#define IDC_COLOUR_BITS24       10543
#define IDC_PALETTE_FIXED       10544
#define IDC_PALETTE_OPTIMISED   10545
#define IDC_PALETTE_WINDOWS     10546
#define IDC_PALETTE_GROUP       10547
#define IDC_DITHER_GROUP        10548
#define IDC_DITHER_NONE                                                                                      \
    10550 // .. 10557: none, Floyd Stein, Stucki, Burkes, Sierra, Stevenson Arce, Jarvis, Ordered
// AUTOCLEANOPTDIALOG
#define IDC_AUTOCLEAN_BEFORE 10600
#define IDC_AUTOCLEAN_AFTER  10601
#define IDC_AUTOCLEAN_MORE   10602
#define IDC_AUTOCLEAN_SCENES 10603
#define IDC_AUTOCLEAN_SCENE0 10610 // .. 10616
// SETQTYDIALOG
#define IDC_QTY_PROMPT      10620
#define IDC_QTY_BEFORE      10621
#define IDC_QTY_AFTER       10622
#define IDC_QTY_MAG_BEFORE  10623
#define IDC_QTY_MAG_AFTER   10624
#define IDC_QTY_SIZE_BEFORE 10625
#define IDC_QTY_SIZE_AFTER  10626
#define IDC_QTY_EDIT        10627
#define IDC_QTY_SCROLL      10628
#define IDC_QTY_SCALE       10629
// SETABMQTYDIALOG besides
#define IDC_QTY_ALBUM_BEFORE 10630
#define IDC_QTY_ALBUM_AFTER  10631
#define IDC_QTY_RECALC       10632
// SETJ2KOPTIONDIALOG besides the views, the size lines and the quality edit and bar
#define IDC_J2K_METHOD_QUALITY  10670
#define IDC_J2K_METHOD_RATIO    10671
#define IDC_J2K_METHOD_SIZE     10672
#define IDC_J2K_METHOD_LOSSLESS 10673
#define IDC_J2K_RATIO           10674
#define IDC_J2K_FILE_SIZE       10675
#define IDC_J2K_YUV             10676
#define IDC_J2K_DERIVED         10677
#define IDC_J2K_LEVELS          10678
#define IDC_J2K_PROGRESSION0    10679 // .. 10683, the five orders
#define IDC_J2K_BLOCK_WIDTH     10684
#define IDC_J2K_BLOCK_HEIGHT    10685
#define IDC_J2K_CODER0          10686 // .. 10691, the coder bits 0..5
#define IDC_J2K_GUARD_BITS      10692
#define IDC_J2K_MANTISSA        10693
#define IDC_J2K_EXPONENT        10694
#define IDC_J2K_SOP             10695
#define IDC_J2K_EPH             10696
#define IDC_J2K_DEFAULTS        10697
#define IDC_J2K_MORE            10698
#define IDC_J2K_GENERAL         10699 // the "General" group: the compact window ends at its left
// IMGINFODIALOG and its pages
#define IDC_IMGINFO_TAB        10640
#define IDC_IMGINFO_HIDE_NAMES 10641
#define IDC_IMGINFO_ITEM0      10650 // .. 10665, the page's check boxes
