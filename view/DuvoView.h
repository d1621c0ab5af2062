// CDuvoView: the tool's one view. It holds the two source streams, the frame range of the most
// recently loaded source, the playback cursor and the switch interval; it draws the current
// frame (or the instructions), runs the alternating playback and starts and ends recordings.
#pragma once

#include <string>

#include "afx/afxwin.h"
#include "vfw/vfw.h"

class CDuvoDoc;

// The record dialog's filter: AVI movie files, the one container it writes.
extern const char kAviFileFilter[];
// The load dialogs' filters: AVI movie files first, then every video file the service reads.
LPCSTR VideoFileFilter();

class CDuvoView : public CView {
 protected:
  CDuvoView();
  DECLARE_DYNCREATE(CDuvoView)

 public:
  CDuvoDoc* GetDocument() const;

  void OnDraw(CDC* pDC) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  ~CDuvoView() override;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnTimer(UINT_PTR nIDEvent);
  void OnFileLoadFirst();
  void OnFileRecordAvi();
  void OnFileLoadSecond();
  void OnSettingsProperty();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnFileNew();

  DECLARE_MESSAGE_MAP()

 private:
  void LoadSource(PAVISTREAM& slot, std::string& slotPath);
  void DrawStreamFrame(PAVISTREAM pStream, LONG lFrame);
  void DrawInstructions(CDC* pDC);
  void EndRecording(BOOL bTellUser);
  void ShowRunProgress(BOOL bRunning);
  BOOL IsLoadedSource(const CString& path) const;

 public:
  PAVISTREAM m_pShownStream;  // the stream the next paint draws; owns nothing
  PAVISTREAM m_pStream1;      // first source, one reference, or NULL
  PAVISTREAM m_pStream2;      // second source, one reference, or NULL
  LONG m_lStart;              // first frame of the most recently loaded source
  LONG m_lEnd;                // one past its last frame
  LPVOID m_pFrameData;        // the frame being drawn; a heap block only during one draw
  HDRAWDIB m_hDrawDib;
  LONG m_lFrame;    // playback cursor: the frame the next paint draws
  int m_nInterval;  // frames shown from one source before the other takes over

  // Beyond the data the view shows: what it needs to stay safe.
  BOOL m_bLibraryHeld;     // OnCreate took an AVIFile initialisation to give back
  std::string m_strPath1;  // the files the sources were loaded from, so that a recording
  std::string m_strPath2;  // never overwrites one of them
};
