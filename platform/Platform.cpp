/*
 * Lends out SystemPlatform's services as references, valid only while it lives.
 */
#include "platform/Platform.h"

Platform SystemPlatform::platform()
{
    // Positional: keep Platform's member order.
    return {m_tick, m_store, m_messageBox, m_colorDialog, m_stacking,
            m_clipboard, m_screens, m_pointer, m_location, m_process};
}
