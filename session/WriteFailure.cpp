#include "WriteFailure.h"

#include <DbError.h>
#include <EventGuard.h>
#include <Messages.h>

void reportWriteFailure(const std::exception& e, const QString& failure, QWidget* owner,
                        const std::function<void()>& closing)
{
    if (const auto* db = dynamic_cast<const engine::DbError*>(&e); db && db->connectionLost()) {
        // Nothing was written; the error dialog says why in the user's words.
        if (closing)
            closing();
        throw;
    }
    ui::error(failure + QStringLiteral("\r\n") + ui::errorText(e), owner);
    if (closing)
        closing();
}
