/* Numbers of veltrano.scr's Windows resources and of the controls in its
   dialogs, shared by the resource script (veltrano.rc, read by windres's
   C preprocessor, hence plain macros) and the code that uses them. */
#ifndef VELTRANO_RESOURCE_IDS_H
#define VELTRANO_RESOURCE_IDS_H

/* Dialogs, pictures and the icon. */
#define IDD_CONFIGURATION 101
#define IDD_ABOUT 105
#define IDB_DIALOG_PICTURE 107  /* 280 x 140, 24 bits: the configuration dialog's picture */
#define IDI_VELTRANO 111
#define IDB_PREVIEW_PICTURE 112 /* 155 x 115, 24 bits: the preview's picture */

/* Controls of the configuration dialog (OK and Cancel are IDOK and IDCANCEL). */
#define IDC_USE_DESKTOP 1001
#define IDC_MODE_LIST 1002
#define IDC_ENABLE_MUSIC 1003
#define IDC_SHOW_TIME 1004
#define IDC_ENABLE_SFX 1005
#define IDC_RESTORE_DEFAULTS 1006 /* a command without a control of its own */
#define IDC_VISIT 1007
#define IDC_ABOUT 1008
#define IDC_MOUSE_EXIT 1011
#define IDC_VOLUME_LABEL 1017
#define IDC_VOLUME 1026
#define IDC_SHOW_FPS 1027
#define IDC_VSYNC 1028
#define IDC_BRIGHTNESS 1029
#define IDC_BRIGHTNESS_LABEL 1030
#define IDC_DEFAULT_GAMMA 1032
#define IDC_PRODUCTS_TEXT 1035
#define IDC_24_HOURS 1049
#define IDC_12_HOURS 1054

/* The About box's text. */
#define IDC_ABOUT_TEXT 1009

#endif
