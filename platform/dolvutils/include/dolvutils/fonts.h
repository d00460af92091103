// The engine's font and text interfaces: font options, the font bases a
// stroke font derives from, the font factory and the text object drivers
// draw text through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zeph {

// Declares what drivers need to get fonts and draw text with them, plus the shared base of stroke
// fonts. A factory takes font options and hands out shared fonts, which callers use through the
// Font interface. FontImpl keeps the options, the file name and an open flag; the stroke font
// answers IsLoaded and IsValid from that flag, so Open has to come first for either to be true.
// Its glyph lookups by character depend on MapCharacter, which a derived font has to override.
struct FontOptions {
  // A stroke font does not apply this itself: its GetGlyph just fails for a character it cannot
  // map.
  char16_t fallback = u'?';  // drawn for characters the font lacks
  uint32_t value = 0;
};

// Adds no data. The explicit constructor keeps plain options from turning into this type
// unnoticed.
struct ZEPHFontOptions : FontOptions {
  ZEPHFontOptions() = default;
  explicit ZEPHFontOptions(const FontOptions& o) : FontOptions(o) {}
};

struct FontMetrics {
  // Ascent and descent add up to the height of 1.
  double ascent = 0.8, descent = 0.2, height = 1;
};

struct Glyph {
  uint16_t code = 0;
  double advance = 0;
};

class Font {
 public:
  // Lets any font be deleted through this interface.
  virtual ~Font() = default;
  virtual uint32_t GetID() const { return 0; }
  // Compares identity, not content: two fonts with equal options still differ. The order follows
  // addresses, so it can change from run to run.
  virtual int Compare(const Font& other) const { return this == &other ? 0 : this < &other ? -1 : 1; }
  // 65001 is the Windows code page number of UTF-8.
  virtual int GetCodePage() const { return 65001; }
  virtual int GetType() const = 0;
  virtual bool GetMetrics(FontMetrics& m) const = 0;
  virtual bool GetGlyph(char16_t c, Glyph& g) const = 0;
  // Takes the font's own code, where the overload above takes a character. The two integer types
  // are distinct, and the flag also sets the calls apart.
  virtual bool GetGlyph(uint16_t code, Glyph& g, bool byCode) const = 0;
  virtual bool GetGlyph(const std::u16string& text, size_t at, Glyph& g) const = 0;
  // Maps a character to the font's own character code.
  virtual bool MapCharacter(char16_t c, uint16_t& code) const = 0;
  virtual bool IsLoaded() const = 0;
  virtual const FontOptions& GetFontOptions() const = 0;
  virtual bool IsFilled() const = 0;
  virtual bool HasKerning() const = 0;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool Save() = 0;
  virtual bool Restore() = 0;
  virtual void SetFileName(const std::u16string& name) = 0;
  virtual const std::u16string& GetFileName() const = 0;
  virtual bool IsValid() const = 0;
  virtual bool IsStrokeFont() const = 0;
  virtual std::u16string GetProperties() const = 0;
  virtual bool GetTransform(double m[6]) const = 0;
};

// What every font of the font engine keeps: its options and its file.
class FontImpl : public Font {
 public:
  explicit FontImpl(const ZEPHFontOptions& o) : options_(o) {}
  // The reference is into the font and is valid only as long as the font lives.
  const FontOptions& GetFontOptions() const override { return options_; }
  // Assigns and returns true in one step; no file is read here.
  bool Open() override { return open_ = true; }
  void Close() override { open_ = false; }
  bool Save() override { return true; }
  bool Restore() override { return true; }
  void SetFileName(const std::u16string& name) override { file_ = name; }
  const std::u16string& GetFileName() const override { return file_; }
  std::u16string GetProperties() const override { return {}; }
  bool GetTransform(double m[6]) const override {
    // The identity: scale 1 on both axes, no shear and no shift.
    m[0] = m[3] = 1;
    m[1] = m[2] = m[4] = m[5] = 0;
    return true;
  }

 protected:
  ZEPHFontOptions options_;
  std::u16string file_;
  bool open_ = false;
};

// A font of strokes (lines), as shape fonts are.
class ZEPHStrokeFont : public FontImpl {
 public:
  using FontImpl::FontImpl;
  int GetType() const override { return 2; }
  bool GetMetrics(FontMetrics& m) const override {
    // Resets the caller's record to the defaults, so these metrics are the same whether or not the
    // font is open.
    m = FontMetrics{};
    return true;
  }
  bool GetGlyph(char16_t c, Glyph& g) const override {
    uint16_t code = 0;
    // On failure g is left unchanged, so callers must test the result before using it.
    if (!MapCharacter(c, code)) return false;
    g = Glyph{code, 1};
    return true;
  }
  bool GetGlyph(uint16_t code, Glyph& g, bool) const override {
    // The code is taken as it stands, without a check that the font has it, and the flag is
    // ignored.
    g = Glyph{code, 1};
    return true;
  }
  bool GetGlyph(const std::u16string& text, size_t at, Glyph& g) const override {
    // The range test comes first, so an index at or past the end gives false. Each UTF-16 unit is
    // looked up alone, so a surrogate pair is not combined.
    return at < text.size() && GetGlyph(text[at], g);
  }
  // Maps nothing by default, which makes the lookups by character fail until a derived font
  // overrides it.
  bool MapCharacter(char16_t, uint16_t&) const override { return false; }
  bool IsLoaded() const override { return open_; }
  bool IsFilled() const override { return false; }
  bool HasKerning() const override { return false; }
  bool IsValid() const override { return open_; }
  bool IsStrokeFont() const override { return true; }
  // The options the base keeps; a font may change them.
  void SetFallback(char16_t c) { options_.fallback = c; }
};

class IDOLVFontFactory {
 public:
  virtual ~IDOLVFontFactory() = default;
  virtual std::shared_ptr<Font> CreateFont(const std::u16string& face, const FontOptions& o) = 0;
  virtual std::shared_ptr<Font> CreateShapeFont(const std::u16string& file, const FontOptions& o) = 0;
  virtual std::shared_ptr<Font> CreateBigFont(const std::u16string& file, const FontOptions& o) = 0;
  virtual std::shared_ptr<Font> CreateTrueTypeFont(const std::u16string& face, const FontOptions& o) = 0;
  virtual std::shared_ptr<Font> CreateDefaultFont() = 0;
  virtual std::shared_ptr<Font> CreateFontFromData(const void* data, size_t size, const FontOptions& o) = 0;
  virtual std::shared_ptr<Font> CreateStrokeFont(const FontOptions& o) = 0;
};

// Where and how big a text is drawn.
struct TextPlacement {
  // Four doubles of 8 bytes put height at offset 32.
  double reserved[4];
  double height;  // at 32
  double width;   // at 40: the width, or minus the width factor of the height
  // Fills offset 48, so that x starts at 56.
  double reserved2[1];
  double x, y, z;  // at 56, 64, 72
};
// Stops the build if a member is moved or resized, since the layout is fixed by offset.
static_assert(offsetof(TextPlacement, height) == 32 && offsetof(TextPlacement, width) == 40 &&
              offsetof(TextPlacement, x) == 56 && offsetof(TextPlacement, z) == 72);

struct TextExtent {
  double v[6];
};

class IDOLVText {
 public:
  virtual ~IDOLVText() = default;
  virtual bool DrawText(uint32_t, const TextPlacement& at, const std::u16string& text, TextExtent& extent) = 0;
  virtual bool DrawTextEx(uint32_t, const TextPlacement& at, const std::u16string& text, TextExtent& extent) = 0;
  // Overloads the first DrawText with another argument order. A class that overrides only one of
  // them hides the other for calls through that class.
  virtual bool DrawText(const std::u16string& text, const TextPlacement& at, TextExtent& extent) = 0;
  virtual bool Measure(const TextPlacement& at, TextExtent& extent) = 0;
};

}  // namespace zeph
