// Back-office table layer: table, query and field classes over the store's tables.
