/*
 * Builds the main panel's banner from a fixed layout table and the texts and picture name of a
 * configuration file. ShowLogo picks the table row, lets ReadBranding lay the file's entries over
 * the defaults, sets colour and picture, then replaces the text controls. The numbers of those
 * controls are kept between calls, because the next call needs them to discard the old texts.
 * Colours and positions come from the table alone.
 */
#include "app/logo.h"

#include <array>

#include "app/main_window.h"
#include "files/ini_store.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

struct TextPlace {
  int top;
  int left;
  int pointSize;
};

// Places are in pixels of the main panel. With hasLogo false, the logo place, the default file and
// the firm lines are not used.
struct BannerVariant {
  int bannerColor;
  int textColor;
  bool hasLogo;
  int logoTop;
  int logoLeft;
  const char* defaultLogoFile;
  std::array<TextPlace, 3> firmLines;  // name, telephone, web address
  TextPlace name;
  TextPlace version;
};

// The index is the variant number, so the order of the rows must not change. ShowLogo takes its
// upper limit from the size of this table.
constexpr std::array<BannerVariant, 4> kVariants = {{
    {0xFFFFFF, 0x808080, false, 0, 0, "", {}, {23, 30, 18}, {28, 170, 12}},
    {0xFFFFFF,
     0x000000,
     true,
     10,
     700,
     "logo_dorval.bmp",
     {{{10, 585, 12}, {26, 549, 12}, {41, 622, 12}}},
     {23, 30, 18},
     {28, 170, 12}},
    {0x0080FF,
     0xFFFFFF,
     true,
     10,
     300,
     "logo_ombra.bmp",
     {{{10, 15, 11}, {25, 15, 11}, {40, 15, 11}}},
     {33, 300, 18},
     {39, 440, 11}},
    {0xFFFFFF,
     0x808080,
     true,
     7,
     680,
     "logo_orbel.bmp",
     {{{14, 15, 11}, {30, 15, 11}, {44, 15, 11}}},
     {38, 270, 18},
     {43, 440, 12}},
}};

constexpr std::array<const char*, 3> kFirmItems = {"Name", "Telephone", "Web"};
constexpr std::size_t kMaxConfigText = 256;

// The branding of one edition as the configuration file gives it; the
// picture's usual name and empty firm lines where it says nothing.
struct Branding {
  std::string logoFile;
  std::array<std::string, 3> firmLines;
};

// Each entry is optional by itself: a missing file returns the defaults at once, and a read that
// gives 0 or less leaves that one default standing. Variant 2 reads the section "Variant 2".
Branding ReadBranding(int variant, const BannerVariant& v) {
  Branding b{v.defaultLogoFile, {}};
  const IniText ini = Ini_New(0);
  if (!ini || Ini_ReadFromFile(ini, MakePathname(GetProjectDir(), kBannerFile)) < 0) return b;
  const std::string section = "Variant " + std::to_string(variant);
  std::string text;
  if (Ini_GetStringIntoBuffer(ini, section, "Logo", &text, kMaxConfigText) > 0) b.logoFile = text;
  for (std::size_t i = 0; i < kFirmItems.size(); ++i) {
    if (Ini_GetStringIntoBuffer(ini, section, kFirmItems[i], &text, kMaxConfigText) > 0) {
      b.firmLines[i] = text;
    }
  }
  return b;
}

// The banner texts made so far, and the panel they are on.
std::vector<int> bannerTexts;
int bannerPanel = 0;

// Control numbers mean something only on the panel they were made on. If pPA has changed since,
// the old numbers are just forgotten, as discarding them could hit other controls of the new
// panel.
void DiscardBannerTexts() {
  if (bannerPanel == pPA) {
    for (const int control : bannerTexts) DiscardCtrl(pPA, control);
  }
  bannerTexts.clear();
  bannerPanel = pPA;
}

void AddText(const BannerVariant& v, std::string_view text, const TextPlace& at) {
  const int control =
      ShowInfoText(0, v.bannerColor, v.textColor, text, at.left, at.top, at.pointSize);
  // A control that could not be made is left out, so the list holds only numbers that can be
  // discarded later.
  if (control > 0) bannerTexts.push_back(control);
}

}  // namespace

// The parameters give left before top, while NewCtrl takes top first.
int ShowInfoText(int /*id*/, int bgColor, int textColor, std::string_view text, int left, int top,
                 int pointSize) {
  const int control = NewCtrl(pPA, CtrlKind::TextMessage, "", top, left);
  if (control < 0) return control;
  SetCtrlAttribute(pPA, control, Attr::TextFont, std::string(kDialogFontName));
  SetCtrlAttribute(pPA, control, Attr::TextBgColor, bgColor);
  SetCtrlAttribute(pPA, control, Attr::TextColor, textColor);
  SetCtrlAttribute(pPA, control, Attr::TextPointSize, pointSize);
  SetCtrlAttribute(pPA, control, Attr::TooltipText, std::string(szSoftBuildDate.view()));
  SetCtrlVal(pPA, control, text);
  return control;
}

void ShowLogo(int variant) {
  if (variant < 0 || variant >= static_cast<int>(kVariants.size())) return;
  const BannerVariant& v = kVariants[static_cast<std::size_t>(variant)];
  const Branding branding = ReadBranding(variant, v);

  SetCtrlAttribute(pPA, PANEL_DECObanner, Attr::FrameColor, v.bannerColor);
  if (v.hasLogo) {
    SetCtrlAttribute(pPA, PANEL_PICTlogo, Attr::Top, v.logoTop);
    SetCtrlAttribute(pPA, PANEL_PICTlogo, Attr::Left, v.logoLeft);
    // A missing picture leaves the one shown before.
    DisplayImageFile(pPA, PANEL_PICTlogo, MakePathname(GetProjectDir(), branding.logoFile));
    SetCtrlAttribute(pPA, PANEL_PICTlogo, Attr::Visible, 1);
  } else {
    SetCtrlAttribute(pPA, PANEL_PICTlogo, Attr::Visible, 0);
  }

  // A second call replaces the texts instead of stacking new ones over them.
  DiscardBannerTexts();
  if (v.hasLogo) {
    // An empty firm line still gets its control, so a variant with a logo makes five texts and the
    // plain one two, if no creation fails.
    for (std::size_t i = 0; i < v.firmLines.size(); ++i) {
      AddText(v, branding.firmLines[i], v.firmLines[i]);
    }
  }
  AddText(v, szSoftName.view(), v.name);
  AddText(v, szVersion.view(), v.version);
}

const std::vector<int>& BannerTexts() {
  return bannerTexts;
}
