// Stands in for a platform module without sources yet.
