/*
 * Defines the shared panel handles; 0 matches no registered panel.
 */
#include "ui/panel_handles.h"

int pPA = 0;
int pPO = 0;
int pPara1 = 0;
int pPara2 = 0;
int pTTAB = 0;
int pRec = 0;
int pConn = 0;
int pVisp = 0;
int pSpec = 0;
int pVideo = 0;
int pGraph2D = 0;
int pGraph3D = 0;
