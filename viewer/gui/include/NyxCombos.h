// The toolbar combo box classes, made by class name inside toolbar combo
// buttons: font names, font sizes, markups, markup layers, coordinate
// systems, layer sets and markup filters; and the font description value.
#pragma once

#include <afxwin.h>

// A font face as the font-name combo keeps it.
class CFontDesc {
 public:
  CFontDesc() = default;
  CFontDesc(LPCSTR name, LPCSTR script, BYTE charSet, BYTE pitchAndFamily, DWORD flags);
  CFontDesc(const CFontDesc& other);
  CFontDesc& operator=(const CFontDesc& other);
  ~CFontDesc();

  CString m_strName;
  CString m_strScript;
  BYTE m_nCharSet = 0;
  BYTE m_nPitchAndFamily = 0;
  DWORD m_dwFlags = 0;
};

// Base of the toolbar combos: a combo box with an array of item pointers.
class CLocalComboBox : public CComboBox {
  DECLARE_DYNCREATE(CLocalComboBox)
 public:
  CLocalComboBox();
  ~CLocalComboBox() override;
  // The entries a new combo of the class starts with (none here).
  virtual void FillDefaults() {}

 protected:
  CPtrArray m_items;
};

// Font faces; each entry's item pointer is its CFontDesc.
class CFontComboBox : public CLocalComboBox {
  DECLARE_DYNCREATE(CFontComboBox)
 public:
  ~CFontComboBox() override;
  // The faces every installation has.
  void FillDefaults() override;
  // The entry of a face (any character set when charSet is DEFAULT_CHARSET);
  // -1 when none.
  int MatchFont(LPCSTR face, BYTE charSet) const;
  // The face of an entry into buffer (at least 260 bytes); FALSE outside.
  BOOL GetFontName(int index, char* buffer) const;
  void AddFont(const CFontDesc& font);

 private:
  const CFontDesc* FindDesc(const CString& face) const;
  HBITMAP m_hBitmap = nullptr;
};

// Point sizes; the editable text may hold any size.
class CSizeComboBox : public CLocalComboBox {
  DECLARE_DYNCREATE(CSizeComboBox)
 public:
  // The usual point sizes, each with its size as item data.
  void FillDefaults() override;
  // The entry showing the size; -1 when none.
  int MatchSize(int size) const;
};

class CMarkupComboBox : public CLocalComboBox {
  DECLARE_DYNCREATE(CMarkupComboBox)
 public:
  ~CMarkupComboBox() override;
};

class CActiveLayerComboBox : public CLocalComboBox {
  DECLARE_DYNCREATE(CActiveLayerComboBox)
 public:
  ~CActiveLayerComboBox() override;
};

class CCoordComboBox : public CLocalComboBox {
  DECLARE_DYNCREATE(CCoordComboBox)
 public:
  ~CCoordComboBox() override;
};

class CLayerSetComboBox : public CLocalComboBox {
  DECLARE_DYNCREATE(CLayerSetComboBox)
 public:
  ~CLayerSetComboBox() override;
};

class CMarkpFilterComboBox : public CLocalComboBox {
  DECLARE_DYNCREATE(CMarkpFilterComboBox)
 public:
  ~CMarkpFilterComboBox() override;
};
