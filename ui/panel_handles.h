#pragma once
// Handles of the main window's panels and tab pages, set once at start-up
// and valid until shut-down.

extern int pPA;       // main panel
extern int pPO;       // help popup, a child of pPA
extern int pPara1;    // TABmain page 0: parameters, first page
extern int pPara2;    // TABmain page 1: parameters, second page
extern int pTTAB;     // TABmain page 2: teach table
extern int pRec;      // TABmain page 3: data recorder (hidden)
extern int pConn;     // TABmain page 4: connection settings
extern int pVisp;     // TABgraph page 0: small video and spectrum graphs
extern int pSpec;     // TABgraph page 1: spectrum graph
extern int pVideo;    // TABgraph page 2: video graph
extern int pGraph2D;  // TABgraph page 3: 2D teach-vector view
extern int pGraph3D;  // TABgraph page 4: 3D view
