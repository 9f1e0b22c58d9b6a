<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="candy" tilewidth="50" tileheight="50" tilecount="25" columns="25">
 <image source="candy_tiles.png" width="1250" height="50"/>
 <tile id="0">
  <properties>
   <property name="kind" value="colour bomb"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="kind" value="red"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="kind" value="orange"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="kind" value="yellow"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="kind" value="green"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="kind" value="blue"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="kind" value="purple"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="kind" value="red horizontal line"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="kind" value="orange horizontal line"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="kind" value="yellow horizontal line"/>
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="kind" value="green horizontal line"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="kind" value="blue horizontal line"/>
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="kind" value="purple horizontal line"/>
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="kind" value="red vertical line"/>
  </properties>
 </tile>
 <tile id="14">
  <properties>
   <property name="kind" value="orange vertical line"/>
  </properties>
 </tile>
 <tile id="15">
  <properties>
   <property name="kind" value="yellow vertical line"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="kind" value="green vertical line"/>
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="kind" value="blue vertical line"/>
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="kind" value="purple vertical line"/>
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="kind" value="red bomb"/>
  </properties>
 </tile>
 <tile id="20">
  <properties>
   <property name="kind" value="orange bomb"/>
  </properties>
 </tile>
 <tile id="21">
  <properties>
   <property name="kind" value="yellow bomb"/>
  </properties>
 </tile>
 <tile id="22">
  <properties>
   <property name="kind" value="green bomb"/>
  </properties>
 </tile>
 <tile id="23">
  <properties>
   <property name="kind" value="blue bomb"/>
  </properties>
 </tile>
 <tile id="24">
  <properties>
   <property name="kind" value="purple bomb"/>
  </properties>
 </tile>
</tileset>
