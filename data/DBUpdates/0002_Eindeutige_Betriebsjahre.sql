-- Ein Betriebsjahr (Betriebsnummer und Beginn des Düngejahrs) gibt es nur einmal: zwei gleichzeitige
-- Schreiber bekommen sonst beide ihr eigenes. Zeilen, die solche Schreiber früher doppelt angelegt
-- haben, werden vorher auf die zuerst gespeicherte zurückgeführt.
DELETE FROM BETRIEBE B WHERE EXISTS (SELECT 1 FROM BETRIEBE C WHERE C.BETRIEBSNUMMER = B.BETRIEBSNUMMER AND C.WJVON = B.WJVON AND C.RDB$DB_KEY < B.RDB$DB_KEY);
CREATE UNIQUE INDEX UX_BETRIEBE_BJ ON BETRIEBE (BETRIEBSNUMMER, WJVON);
Version:DD2857ADA208325379B895138F5D04D4
