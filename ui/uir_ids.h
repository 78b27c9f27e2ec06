#pragma once
// Panel, tab-page and control numbers of VELMAR-ScopeV20.uir. Controls are
// addressed by (panel handle, number); a tab page counts as a panel of its own,
// so numbers repeat from page to page.

// Panels of the user-interface file.
inline constexpr int PANEL = 1;
inline constexpr int PANELpopup = 2;
inline constexpr int PANELframeLog = 3;
inline constexpr int PANELcompare = 4;
inline constexpr int PANELcloud = 5;
inline constexpr int PANELproposal = 6;

// Main panel.
inline constexpr int PANEL_TABmain = 2;
inline constexpr int PANEL_BTNStop = 3;
inline constexpr int PANEL_BTNVideo = 4;
inline constexpr int PANEL_BTNSend = 5;
inline constexpr int PANEL_BTNGet = 6;
inline constexpr int PANEL_RBTRam = 7;
inline constexpr int PANEL_BTNRun = 8;
inline constexpr int PANEL_ButtonReset = 9;
// The three RBT controls are 7, 10 and 11. A loop from 7 to 11 would also touch BTNRun (8) and
// ButtonReset (9), so they have to be listed by name.
inline constexpr int PANEL_RBTEeprom = 10;
inline constexpr int PANEL_RBTFile = 11;
inline constexpr int PANEL_TABgraph = 12;
inline constexpr int PANEL_NUMfreq = 13;
inline constexpr int PANEL_NUMampl = 14;
inline constexpr int PANEL_BINSWpset = 15;
inline constexpr int PANEL_NUMarea = 16;
inline constexpr int PANEL_NUMvlen = 17;
inline constexpr int PANEL_NUMexpTime = 18;
inline constexpr int PANEL_NUMportInfo = 19;
inline constexpr int PANEL_NUMgroup = 20;
inline constexpr int PANEL_NUMhitVector = 21;
inline constexpr int PANEL_NUMrecordWord16 = 22;
inline constexpr int PANEL_LEDout1 = 23;
inline constexpr int PANEL_DECObanner = 24;
inline constexpr int PANEL_TEXTstatus = 25;
inline constexpr int PANEL_PICTlogo = 26;
inline constexpr int PANEL_STRINGhostInfo = 27;
// Not next to LEDout1, which is 23; LEDout1 + 1 is DECObanner.
inline constexpr int PANEL_LEDout2 = 28;
inline constexpr int PANEL_TEXTsetState = 29;

// Help popup.
inline constexpr int POPUP_TEXThelp = 2;

// Frame log window.
inline constexpr int FRAMELOG_LISTframes = 2;
inline constexpr int FRAMELOG_TEXTBOXframeBytes = 3;
inline constexpr int FRAMELOG_BTNlogPause = 4;
inline constexpr int FRAMELOG_BTNlogClear = 5;
inline constexpr int FRAMELOG_BTNlogSave = 6;
inline constexpr int FRAMELOG_TEXTframeCount = 7;
inline constexpr int FRAMELOG_BTNlogCapture = 8;

// The window that compares RAM, EEPROM and a parameter file.
inline constexpr int COMPARE_TABLEcompare = 2;
inline constexpr int COMPARE_BTNcompareRead = 3;
inline constexpr int COMPARE_BTNcompareFile = 4;
inline constexpr int COMPARE_CHECKcompareOnly = 5;
inline constexpr int COMPARE_TEXTcompareState = 6;

// The cloud's statistics panel (PANELcloud).
inline constexpr int CLOUD_TEXTBOXcloudStats = 2;
inline constexpr int CLOUD_NUMcloudSize = 3;
inline constexpr int CLOUD_BTNcloudOpen = 4;
inline constexpr int CLOUD_BTNcloudClear = 5;
// The proposal of a teach row from the cloud, before it is taken.
inline constexpr int PROPOSAL_TEXTBOXproposal = 2;
inline constexpr int PROPOSAL_NUMproposalSeconds = 3;
inline constexpr int PROPOSAL_NUMproposalCoverage = 4;
inline constexpr int PROPOSAL_BTNproposalTake = 5;
inline constexpr int PROPOSAL_BTNproposalCancel = 6;
inline constexpr int PROPOSAL_BTNproposalAgain = 7;
inline constexpr int PROPOSAL_TEXTproposalState = 8;

// Pages of TABmain and TABgraph, counted from 0.
inline constexpr int TABMAIN_PAGE_PARA1 = 0;
// Page constants are positions inside a tab control, not panel handles and not control numbers.
// Position 1 means PARA2 in TABmain but SPEC in TABgraph, so a position is only meaningful
// together with its tab control.
inline constexpr int TABMAIN_PAGE_PARA2 = 1;
inline constexpr int TABMAIN_PAGE_TTAB = 2;
inline constexpr int TABMAIN_PAGE_REC = 3;
inline constexpr int TABMAIN_PAGE_CONN = 4;
inline constexpr int TABGRAPH_PAGE_VISP = 0;
inline constexpr int TABGRAPH_PAGE_SPEC = 1;
inline constexpr int TABGRAPH_PAGE_VIDEO = 2;
inline constexpr int TABGRAPH_PAGE_GRAPH2D = 3;
inline constexpr int TABGRAPH_PAGE_GRAPH3D = 4;

// Parameter page 1 (pPara1).
inline constexpr int PARA1_DROPevalmode = 2;
inline constexpr int PARA1_DROPcalcmode = 3;
inline constexpr int PARA1_DROPstructgroup = 4;
inline constexpr int PARA1_DROPcorrthd = 5;
// Shares its suffix with DROPcorrthd (5); only the DROP or NUM part tells the two controls apart.
inline constexpr int PARA1_NUMcorrthd = 6;
inline constexpr int PARA1_DROPoutmode = 7;
inline constexpr int PARA1_STRINGparaSet = 8;
inline constexpr int PARA1_DROPholdtime = 9;
inline constexpr int PARA1_DROP_TrigMode = 10;
inline constexpr int PARA1_DROPaverage = 11;

// Parameter page 2 (pPara2).
inline constexpr int PARA2_SLIDEexposureTime = 2;
inline constexpr int PARA2_SLIDEPower = 3;
inline constexpr int PARA2_DROPpowerMode = 4;
inline constexpr int PARA2_DROPvideoMode = 5;
inline constexpr int PARA2_NUMfreqbeg = 6;
inline constexpr int PARA2_NUMsplitfreq = 7;
// STRINGparaSet is 8 here and on parameter page 1 but 9 on the teach-table page, so code that
// serves all three pages needs the number as well as the panel.
inline constexpr int PARA2_STRINGparaSet = 8;
inline constexpr int PARA2_NUMfreqend = 9;
inline constexpr int PARA2_PICBTNfir1 = 10;
inline constexpr int PARA2_PICBTNfir2 = 11;
inline constexpr int PARA2_DROPnumPoints = 12;
// The fir buttons are 10, 11 and 13. Computing the third as PARA2_PICBTNfir1 + 2 gives 12, which
// is DROPnumPoints.
inline constexpr int PARA2_PICBTNfir3 = 13;

// Teach-table page (pTTAB).
inline constexpr int TTAB_ButtonTeach = 2;
inline constexpr int TTAB_PICBTNclearTable = 3;
inline constexpr int TTAB_TABLEteach = 4;
inline constexpr int TTAB_TABLErecordValues = 5;
inline constexpr int TTAB_BINSWnextRow = 6;
inline constexpr int TTAB_NUMmaxvec = 7;
inline constexpr int TTAB_NUMrow = 8;
inline constexpr int TTAB_STRINGparaSet = 9;
inline constexpr int TTAB_BINSWclearAll = 12;
// TEACH FROM CLOUD, and the list of rows whose shapes overlap.
inline constexpr int TTAB_BTNteachFromCloud = 13;
inline constexpr int TTAB_TEXTBOXoverlaps = 14;

// Data-recorder page (pRec).
inline constexpr int REC_NUMsample = 2;
inline constexpr int REC_DROPrs232mode = 3;
inline constexpr int REC_NUMsampleCount = 4;
// Seconds, minutes, hours and days hold the consecutive numbers 5 to 8, smallest unit first.
inline constexpr int REC_NUMrecSeconds = 5;
inline constexpr int REC_NUMrecMinutes = 6;
inline constexpr int REC_NUMrecHours = 7;
inline constexpr int REC_NUMrecDays = 8;
inline constexpr int REC_PICBTNrecfile = 14;
inline constexpr int REC_TEXTBOXrecFile = 15;
inline constexpr int REC_NUMinctime = 16;
inline constexpr int REC_CBTNStartRecord = 18;
inline constexpr int REC_PICBTNStopRecord = 19;
inline constexpr int REC_STRINGrecTime = 20;
inline constexpr int REC_STRINGrecDate = 21;
inline constexpr int REC_TEXTrecState = 22;

// Connection page (pConn); control 16 is the caption of the TCP/IP address field.
inline constexpr int CONN_DROPComType = 2;
inline constexpr int CONN_DROPBaudRate = 3;
inline constexpr int CONN_NUMrs232comport = 4;
inline constexpr int CONN_CBTNTryToConnect = 5;
inline constexpr int CONN_CBTNDisconnect = 6;
inline constexpr int CONN_CBTNAcceptComSetting = 7;
inline constexpr int CONN_CBTNChangeBaudRate = 8;
inline constexpr int CONN_CBTNGenerateHardwareInfo = 9;
inline constexpr int CONN_StringPortNumber = 12;
inline constexpr int CONN_STRINGipAddress = 13;
inline constexpr int CONN_TEXTBOXconnLog = 15;
inline constexpr int CONN_TEXTMSGipAddress = 16;
inline constexpr int CONN_CBTNFrameLog = 17;
inline constexpr int CONN_CHECKreconnect = 18;
// Publishing RUN's and VIDEO's records to a plant's MQTT broker.
inline constexpr int CONN_CHECKpublishMqtt = 21;
inline constexpr int CONN_STRINGmqttBroker = 22;
inline constexpr int CONN_STRINGmqttPrefix = 23;
inline constexpr int CONN_RINGmqttQos = 24;
// SEND shows what it changes before it writes.
inline constexpr int CONN_CHECKsendPreview = 25;
// The window comparing RAM, EEPROM and a parameter file.
inline constexpr int CONN_CBTNCompare = 26;
// Keeping a capture of every connection in a folder.
inline constexpr int CONN_CHECKcaptureKeep = 41;
inline constexpr int CONN_STRINGcaptureFolder = 42;
inline constexpr int CONN_NUMcaptureLimit = 43;

// Small video and spectrum page (pVisp).
inline constexpr int VISP_GRAPHVideoSmall = 2;
inline constexpr int VISP_GRAPHSpectraSmall = 3;
inline constexpr int VISP_STRINGgroup = 4;
inline constexpr int VISP_STRINGeval = 5;
inline constexpr int VISP_STRINGcalc = 6;
// This page has two graphs, 2 and 3, each with its own auto switch, 7 and 8. On the spectrum and
// video pages number 3 is the switch instead of a second graph.
inline constexpr int VISP_SWautoVideoSmall = 7;
inline constexpr int VISP_SWautoSpectraSmall = 8;

// Spectrum page (pSpec).
inline constexpr int SPEC_GRAPHSpectra = 2;
inline constexpr int SPEC_SWautoSpectra = 3;
inline constexpr int SPEC_STRINGgroup = 4;
inline constexpr int SPEC_STRINGeval = 5;
inline constexpr int SPEC_STRINGcalc = 6;

// Video page (pVideo).
inline constexpr int VIDEO_GRAPHVideo = 2;
inline constexpr int VIDEO_SWautoVideo = 3;
// Graph, switch and the three strings have the same numbers here as on the spectrum page, 2 to 6.
// A mix-up of SPEC_ and VIDEO_ constants therefore goes unnoticed until one of the two sets
// changes.
inline constexpr int VIDEO_STRINGgroup = 4;
inline constexpr int VIDEO_STRINGeval = 5;
inline constexpr int VIDEO_STRINGcalc = 6;

// 2D teach-vector view (pGraph2D).
inline constexpr int GRAPH2D_GRAPH2DVlenArea = 2;
inline constexpr int GRAPH2D_GRAPH2DVlenAmpl = 3;
inline constexpr int GRAPH2D_GRAPH2DFreqVlen = 4;
inline constexpr int GRAPH2D_GRAPH2DFreqArea = 5;
inline constexpr int GRAPH2D_GRAPH2DFreqAmpl = 6;
inline constexpr int GRAPH2D_SWscale2D = 7;
inline constexpr int GRAPH2D_STRINGcalc = 8;
inline constexpr int GRAPH2D_STRINGgroup = 9;
inline constexpr int GRAPH2D_STRINGeval = 10;
inline constexpr int GRAPH2D_GRAPH2Dexpt = 11;
inline constexpr int GRAPH2D_SWcloud = 12;

// 3D teach-vector view (pGraph3D); DECOplaceA..C mark the places GRAPH3DVlenAmpl moves to.
inline constexpr int GRAPH3D_GRAPH3DSpectra = 2;
inline constexpr int GRAPH3D_GRAPH3DVlenArea = 3;
inline constexpr int GRAPH3D_GRAPH3DFreqArea = 4;
inline constexpr int GRAPH3D_GRAPH3DVlenAmpl = 5;
inline constexpr int GRAPH3D_GRAPH3DVlenExpt = 6;
inline constexpr int GRAPH3D_GRAPH3DAreaExpt = 7;
inline constexpr int GRAPH3D_GRAPH3DAmplExpt = 8;
inline constexpr int GRAPH3D_GRAPH3DAreaAmpl = 9;
inline constexpr int GRAPH3D_GRAPH3DFreqVlen = 10;
inline constexpr int GRAPH3D_GRAPH3DFreqAmpl = 11;
inline constexpr int GRAPH3D_STRINGcalc = 12;
inline constexpr int GRAPH3D_STRINGgroup = 13;
inline constexpr int GRAPH3D_STRINGeval = 14;
inline constexpr int GRAPH3D_DECOplaceA = 15;
inline constexpr int GRAPH3D_DECOplaceB = 16;
inline constexpr int GRAPH3D_DECOplaceC = 17;
inline constexpr int GRAPH3D_SWcloud = 18;
