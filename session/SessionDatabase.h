#pragma once

namespace engine {
class Database;
}

// The session's database component, "Data_Base", which DBSync attaches to the host's connection.
// Throws engine::DbError when it does not exist.
engine::Database& sessionDatabase();
