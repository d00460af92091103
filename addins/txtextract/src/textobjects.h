// The text object drivers draw text through, the dummy stroke font and the
// font factory that makes it.
#pragma once

#include <memory>

#include <driverlib/driverlib.h>
#include <dolvutils/fonts.h>

namespace txtextract {

// Supplies the text and font objects that drivers draw with, so that their texts can be caught
// instead of painted. The three drawing calls of CDOLVText all forward to one private Draw, the
// first two dropping their leading number. CDummyFontFactory answers each font request with a
// CDummyZEPHStrokeFont, so no real font is needed for a driver to go on.
class CDOLVText : public zeph::IDOLVText {
 public:
  explicit CDOLVText(DriverFileRecord* record = nullptr) : record_(record) {}
  bool DrawText(uint32_t, const zeph::TextPlacement& at, const std::u16string& text, zeph::TextExtent& e) override {
    return Draw(text, at, e);
  }
  bool DrawTextEx(uint32_t, const zeph::TextPlacement& at, const std::u16string& text, zeph::TextExtent& e) override {
    return Draw(text, at, e);
  }
  bool DrawText(const std::u16string& text, const zeph::TextPlacement& at, zeph::TextExtent& e) override {
    return Draw(text, at, e);
  }
  bool Measure(const zeph::TextPlacement& at, zeph::TextExtent& e) override;
  // Only the pointer is kept, so the record must live as long as this object uses it.
  void Bind(DriverFileRecord* record) { record_ = record; }

 private:
  bool Draw(const std::u16string& text, const zeph::TextPlacement& at, zeph::TextExtent& e);
  DriverFileRecord* record_;
};

// A stroke font that draws nothing: every character is its own code.
class CDummyZEPHStrokeFont : public zeph::ZEPHStrokeFont {
 public:
  explicit CDummyZEPHStrokeFont(const zeph::FontOptions& o) : ZEPHStrokeFont(zeph::ZEPHFontOptions(o)) {
    SetFallback(u'?');
  }
  // Never fails, so no character is refused for lack of a glyph. Codes are UTF-16 units: U+20AC
  // maps to 0x20AC, and a character outside the basic plane arrives as two codes.
  bool MapCharacter(char16_t c, uint16_t& code) const override {
    code = uint16_t(c);
    return true;
  }
  bool IsLoaded() const override { return true; }
  bool IsFilled() const override { return false; }
  bool HasKerning() const override { return true; }
  bool IsValid() const override { return true; }
  bool IsStrokeFont() const override { return true; }
};

// Font names and font data are ignored and only the options reach the font. Each call makes a new
// font; none is cached or shared.
class CDummyFontFactory : public zeph::IDOLVFontFactory {
 public:
  std::shared_ptr<zeph::Font> CreateFont(const std::u16string&, const zeph::FontOptions& o) override {
    return CreateStrokeFont(o);
  }
  std::shared_ptr<zeph::Font> CreateShapeFont(const std::u16string&, const zeph::FontOptions& o) override {
    return CreateStrokeFont(o);
  }
  std::shared_ptr<zeph::Font> CreateBigFont(const std::u16string&, const zeph::FontOptions& o) override {
    return CreateStrokeFont(o);
  }
  std::shared_ptr<zeph::Font> CreateTrueTypeFont(const std::u16string&, const zeph::FontOptions& o) override {
    return CreateStrokeFont(o);
  }
  std::shared_ptr<zeph::Font> CreateDefaultFont() override { return CreateStrokeFont(zeph::FontOptions{}); }
  std::shared_ptr<zeph::Font> CreateFontFromData(const void*, size_t, const zeph::FontOptions& o) override {
    return CreateStrokeFont(o);
  }
  std::shared_ptr<zeph::Font> CreateStrokeFont(const zeph::FontOptions& o) override {
    return std::make_shared<CDummyZEPHStrokeFont>(o);
  }
};

}  // namespace txtextract
