#pragma once

#include "app/ColorRef.h"

#include <QtGlobal>

// Every persisted setting: application "WIN_ZORVIK", section "Settings". Keys with the TEVO_
// prefix belong to the uptime window, the others to the help viewer.
enum class SettingKind {
    state,    // a 16-bit state number; anything else reads as absent
    position, // a place or size in twips: 16 bits in the classic range, the true value beyond
    colour,   // a COLORREF; absent means the reader's built-in colour
};

struct SettingKey
{
    const char *name;
    SettingKind kind;
    qint32 fallback; // what an absent or unreadable value gives
};

namespace Key {

constexpr SettingKey TEVO_Top{"TEVO_Top", SettingKind::position, 0};
constexpr SettingKey TEVO_Left{"TEVO_Left", SettingKind::position, 0};
constexpr SettingKey TEVO_BigSmall{"TEVO_BigSmall", SettingKind::state, 0};
constexpr SettingKey TEVO_TorB{"TEVO_TorB", SettingKind::state, 0};
constexpr SettingKey TEVO_BackColor{"TEVO_BackColor", SettingKind::colour, ColorRef::black};
constexpr SettingKey TEVO_ForeColor{"TEVO_ForeColor", SettingKind::colour, ColorRef::darkYellow};
constexpr SettingKey TEVO_FrameNumber{"TEVO_FrameNumber", SettingKind::state, 0};
constexpr SettingKey BackColor{"BackColor", SettingKind::colour, ColorRef::teal};
constexpr SettingKey ForeColor{"ForeColor", SettingKind::colour, ColorRef::white};
constexpr SettingKey FormEditer_Width{"FormEditer_Width", SettingKind::position, 0};
constexpr SettingKey FormEditer_Height{"FormEditer_Height", SettingKind::position, 0};
constexpr SettingKey Editer_Top{"Editer_Top", SettingKind::position, 0};
constexpr SettingKey Editer_Left{"Editer_Left", SettingKind::position, 0};

constexpr SettingKey all[] = {
    TEVO_Top, TEVO_Left, TEVO_BigSmall, TEVO_TorB, TEVO_BackColor, TEVO_ForeColor,
    TEVO_FrameNumber, BackColor, ForeColor, FormEditer_Width, FormEditer_Height,
    Editer_Top, Editer_Left,
};

} // namespace Key
