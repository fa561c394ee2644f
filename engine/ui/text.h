#pragma once
// A string drawn with a system font in the rectangle: alignment, wrapping, vertical truncation, line
// spacing, best fit between a minimum and a maximum size, and the rich-text size tag (see rich_text.h).

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

enum class FontStyle { Normal = 0, Bold = 1 };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool supportRichText = true;  // off: tags show as typed; for text from outside, such as players' names
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    Font* font() const;
    // Settings of this widget for a rectangle of the given size.
    TextSettings GetGenerationSettings(Vector2 extents) const;
    // Layout for the current rectangle (cached until text, settings or size change).
    const TextLayout& GetLayout();
    // Font size in use: the best-fit size when best fit is on, else fontSize.
    int fontSizeUsed() { return GetLayout().fontSizeUsed; }

    void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) override;
    const Texture* MainTexture() override;
    float PreferredWidth() override;
    float PreferredHeight() override;

private:
    TextLayout layout_;
    std::string layoutText_;
    TextSettings layoutSettings_;
    bool layoutValid_ = false;
};

}  // namespace engine
