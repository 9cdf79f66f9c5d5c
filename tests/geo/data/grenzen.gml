<?xml version="1.0" encoding="utf-8" ?>
<ogr:FeatureCollection
     xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
     xsi:schemaLocation="http://ogr.maptools.org/ grenzen.xsd"
     xmlns:ogr="http://ogr.maptools.org/"
     xmlns:gml="http://www.opengis.net/gml">
  <gml:boundedBy><gml:Envelope srsName="urn:ogc:def:crs:EPSG::25832"><gml:lowerCorner>550000 5806000</gml:lowerCorner><gml:upperCorner>550600 5806200</gml:upperCorner></gml:Envelope></gml:boundedBy>
                                                                                                                                                       
  <ogr:featureMember>
    <ogr:quelle gml:id="quelle.0">
      <gml:boundedBy><gml:Envelope srsName="urn:ogc:def:crs:EPSG::25832"><gml:lowerCorner>550000 5806000</gml:lowerCorner><gml:upperCorner>550100 5806200</gml:upperCorner></gml:Envelope></gml:boundedBy>
      <ogr:geometryProperty><gml:Polygon srsName="urn:ogc:def:crs:EPSG::25832"><gml:exterior><gml:LinearRing><gml:posList>550000 5806000 550100 5806000 550100 5806200 550000 5806200 550000 5806000</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></ogr:geometryProperty>
      <ogr:FLIK>DENILI0512345678</ogr:FLIK>
      <ogr:SCHLAGNR>1</ogr:SCHLAGNR>
      <ogr:SCHLAGBEZ>Am Weg</ogr:SCHLAGBEZ>
      <ogr:FLAECHE>2,00</ogr:FLAECHE>
      <ogr:NUTZUNG>115</ogr:NUTZUNG>
    </ogr:quelle>
  </ogr:featureMember>
  <ogr:featureMember>
    <ogr:quelle gml:id="quelle.1">
      <gml:boundedBy><gml:Envelope srsName="urn:ogc:def:crs:EPSG::25832"><gml:lowerCorner>550200 5806000</gml:lowerCorner><gml:upperCorner>550450 5806200</gml:upperCorner></gml:Envelope></gml:boundedBy>
      <ogr:geometryProperty><gml:Polygon srsName="urn:ogc:def:crs:EPSG::25832"><gml:exterior><gml:LinearRing><gml:posList>550200 5806000 550450 5806000 550450 5806200 550200 5806200 550200 5806000</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></ogr:geometryProperty>
      <ogr:FLIK>DENILI0512345679</ogr:FLIK>
      <ogr:SCHLAGNR>2</ogr:SCHLAGNR>
      <ogr:SCHLAGBEZ>Große Breite</ogr:SCHLAGBEZ>
      <ogr:FLAECHE>5,00</ogr:FLAECHE>
      <ogr:NUTZUNG>411</ogr:NUTZUNG>
    </ogr:quelle>
  </ogr:featureMember>
  <ogr:featureMember>
    <ogr:quelle gml:id="quelle.2">
      <gml:boundedBy><gml:Envelope srsName="urn:ogc:def:crs:EPSG::25832"><gml:lowerCorner>550500 5806000</gml:lowerCorner><gml:upperCorner>550600 5806100</gml:upperCorner></gml:Envelope></gml:boundedBy>
      <ogr:geometryProperty><gml:Polygon srsName="urn:ogc:def:crs:EPSG::25832"><gml:exterior><gml:LinearRing><gml:posList>550500 5806000 550600 5806000 550600 5806100 550500 5806100 550500 5806000</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></ogr:geometryProperty>
      <ogr:FLIK>DENILI0512345680</ogr:FLIK>
      <ogr:SCHLAGNR>3</ogr:SCHLAGNR>
      <ogr:SCHLAGBEZ>Wiese</ogr:SCHLAGBEZ>
      <ogr:FLAECHE>1,20</ogr:FLAECHE>
      <ogr:NUTZUNG>459</ogr:NUTZUNG>
    </ogr:quelle>
  </ogr:featureMember>
</ogr:FeatureCollection>
