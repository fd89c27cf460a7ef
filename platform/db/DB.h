#pragma once
// The data-access layer in one include: connections, queries, providers, cached and in-memory
// data sets, fields and data sources (namespace tavu::db).
#include "platform/db/TiposDB.h"
#include "platform/db/TField.h"
#include "platform/db/TParam.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/db/TDataSetProvider.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/TMemTable.h"
#include "platform/db/TDataSource.h"
#include "platform/db/LiteralSQL.h"
