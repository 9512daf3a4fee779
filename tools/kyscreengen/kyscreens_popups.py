"""The loading, snap-view, message-box, dialog and download-toast screens as
kyscreengen.py writes them: one function a screen, each returning the
project document (written in JSON's own notation, hence the names below)."""

true, false, null = True, False, None


def loading_screen():
    """Screens/Loading."""
    return {
      "RootEntity": {
        "type": "KyUIScreenEntity",
        "data": {
          "ChildEntities": [
            {
              "type": "KyUIGamePadInputEntity",
              "name": "Select",
              "data": {
                "Properties": {
                  "Channel": "Select",
                  "Down": true
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Trigger": {
                        "Connections": [
                          {
                            "EntityName": "Root/Skip",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUITouchButtonEntity",
              "name": "FullScreen",
              "data": {
                "Properties": {
                  "TouchX": 0,
                  "TouchY": 0,
                  "TouchWidth": 1620,
                  "TouchHeight": 1080,
                  "Horizontal Anchor": "left-right",
                  "Vertical Anchor": "top-bottom"
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Pressed": {
                        "Connections": [
                          {
                            "EntityName": "Root/Skip",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KySkipLoadingScreenUIAction",
              "name": "Skip",
              "data": {}
            },
            {
              "type": "KyUICinematicTransitionEntity",
              "name": "LogoSwing",
              "data": {
                "Components": {
                  "KyCustomTransitionComponent": {
                    "Properties": {
                      "Duration In": 0.6,
                      "Duration Out": 0.3
                    }
                  },
                  "KyTimelineComponent": {
                    "Total Time": 1.2,
                    "Layers": [
                      {
                        "LayerType": "KyUICinematicEntityActor",
                        "Guid": "LogoSwing.Mount",
                        "Name": "Mount",
                        "Entity Name": "LogoMount",
                        "Tracks": [
                          {
                            "TrackType": "KyTimelineVector2PropertyTrack",
                            "Guid": "LogoSwing.Mount.Position",
                            "Name": "Swing",
                            "Property Name": "Position",
                            "Keys": [
                              {
                                "KeyType": "KyTimelineVector2PropertyKey",
                                "Time": 0.0,
                                "Value": {
                                  "X": 0,
                                  "Y": -560
                                }
                              },
                              {
                                "KeyType": "KyTimelineVector2PropertyKey",
                                "Time": 0.36667,
                                "Value": {
                                  "X": 0,
                                  "Y": 36
                                }
                              },
                              {
                                "KeyType": "KyTimelineVector2PropertyKey",
                                "Time": 0.46667,
                                "Value": {
                                  "X": 0,
                                  "Y": -12
                                }
                              },
                              {
                                "KeyType": "KyTimelineVector2PropertyKey",
                                "Time": 0.6,
                                "Value": {
                                  "X": 0,
                                  "Y": 0
                                }
                              },
                              {
                                "KeyType": "KyTimelineVector2PropertyKey",
                                "Time": 0.73333,
                                "Value": {
                                  "X": 0,
                                  "Y": 30
                                }
                              },
                              {
                                "KeyType": "KyTimelineVector2PropertyKey",
                                "Time": 1.2,
                                "Value": {
                                  "X": 0,
                                  "Y": -560
                                }
                              }
                            ]
                          }
                        ]
                      }
                    ]
                  }
                },
                "ChildEntities": [
                  {
                    "type": "KyContainerEntity",
                    "name": "LogoMount",
                    "data": {
                      "ChildEntities": [
                        {
                          "type": "KyUIImageEntity",
                          "name": "Logo",
                          "data": {
                            "Properties": {
                              "Texture Asset": "UI/Logo",
                              "X": -200,
                              "Y": -100,
                              "Width": 400,
                              "Height": 200
                            },
                            "Components": {
                              "KyTransformComponent": {
                                "Properties": {
                                  "Position": {
                                    "X": 810,
                                    "Y": 230,
                                    "Z": 0
                                  }
                                }
                              },
                              "KyTransitionComponent": {
                                "Properties": {
                                  "Transition": "Boing",
                                  "Duration In": 0.5,
                                  "Duration Out": 0.3,
                                  "AngularFrequency": 1.5,
                                  "DampingRatio": 0.45
                                }
                              }
                            }
                          }
                        }
                      ]
                    }
                  }
                ]
              }
            },
            {
              "type": "KyTransitionEntity",
              "name": "TitleGroup",
              "data": {
                "Components": {
                  "KyTransitionComponent": {
                    "Properties": {
                      "Transition": "Offset",
                      "HiddenOffset": {
                        "X": 0,
                        "Y": -200
                      },
                      "Duration In": 0.4
                    }
                  }
                },
                "ChildEntities": [
                  {
                    "type": "KyUITextEntity",
                    "name": "Title",
                    "data": {
                      "Properties": {
                        "String ID": "Loading_Title",
                        "Font": "LoadingTitle",
                        "X": 160,
                        "Y": 380,
                        "Width": 1300,
                        "Height": 100,
                        "Horizontal Alignment": "center",
                        "Vertical Alignment": "center"
                      }
                    }
                  },
                  {
                    "type": "KyUIPfxEntity",
                    "name": "TitleSparks",
                    "data": {
                      "Properties": {
                        "Pfx Name": "UI/Sparks",
                        "Pfx Pos": {
                          "X": 810,
                          "Y": 430
                        },
                        "Pfx Dist": 10,
                        "Initially Active": true,
                        "Use Real Time": true
                      }
                    }
                  }
                ]
              }
            },
            {
              "type": "KyTransitionEntity",
              "name": "LineGroup",
              "data": {
                "Components": {
                  "KyTransitionComponent": {
                    "Properties": {
                      "Transition": "OffsetBounce",
                      "HiddenOffset": {
                        "X": -1400,
                        "Y": 0
                      },
                      "Duration In": 0.5,
                      "AngularFrequency": 1.2,
                      "DampingRatio": 0.5
                    }
                  }
                },
                "ChildEntities": [
                  {
                    "type": "KyUILineEntity",
                    "name": "Line",
                    "data": {
                      "Properties": {
                        "Point 0": {
                          "X": 310,
                          "Y": 520
                        },
                        "Point 1": {
                          "X": 1310,
                          "Y": 520
                        },
                        "Color": {
                          "R": 255,
                          "G": 214,
                          "B": 120,
                          "A": 255
                        }
                      }
                    }
                  }
                ]
              }
            },
            {
              "type": "KyTransitionEntity",
              "name": "TipGroup",
              "data": {
                "Components": {
                  "KyTransitionComponent": {
                    "Properties": {
                      "Transition": "OffsetBounce",
                      "HiddenOffset": {
                        "X": 0,
                        "Y": 500
                      },
                      "Duration In": 0.6,
                      "AngularFrequency": 1.0,
                      "DampingRatio": 0.55
                    }
                  }
                },
                "ChildEntities": [
                  {
                    "type": "KyUIImageEntity",
                    "name": "TipPanel",
                    "data": {
                      "Properties": {
                        "Texture Asset": "UI/Panel",
                        "X": 260,
                        "Y": 640,
                        "Width": 1100,
                        "Height": 200
                      },
                      "Components": {
                        "KyTransformComponent": {
                          "Properties": {
                            "Position": {
                              "X": 0,
                              "Y": 0,
                              "Z": 10
                            }
                          }
                        }
                      }
                    }
                  },
                  {
                    "type": "KyUIBoxOutlineEntity",
                    "name": "TipOutline",
                    "data": {
                      "Properties": {
                        "Inside Image": "UI/BorderInside",
                        "Outside Image": "UI/BorderOutside",
                        "Outline Color": {
                          "R": 255,
                          "G": 214,
                          "B": 120,
                          "A": 255
                        },
                        "Thickness": 12
                      },
                      "Components": {
                        "KyTransformComponent": {
                          "Properties": {
                            "Position": {
                              "X": 0,
                              "Y": 0,
                              "Z": 5
                            }
                          }
                        }
                      },
                      "ChildEntities": [
                        {
                          "type": "KyUIBoxOutlineRectEntity",
                          "name": "TipRect",
                          "data": {
                            "Properties": {
                              "Rect": {
                                "X": 260,
                                "Y": 640,
                                "W": 1100,
                                "H": 200
                              }
                            }
                          }
                        }
                      ]
                    }
                  },
                  {
                    "type": "KyUITextEntity",
                    "name": "Tip",
                    "data": {
                      "Properties": {
                        "String ID": "Loading_Tip",
                        "Font": "LoadingTip",
                        "X": 310,
                        "Y": 660,
                        "Width": 1000,
                        "Height": 160,
                        "Horizontal Alignment": "center",
                        "Vertical Alignment": "center",
                        "Wordbreak": true
                      }
                    }
                  }
                ]
              }
            }
          ]
        }
      }
    }


def windows_snap_view_screen():
    """Screens/WindowsSnapView."""
    return {
      "RootEntity": {
        "type": "KyUIScreenEntity",
        "data": {
          "ChildEntities": [
            {
              "type": "KyUIImageEntity",
              "name": "Backdrop",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 14,
                    "G": 30,
                    "B": 56,
                    "A": 255
                  },
                  "X": 0,
                  "Y": 0,
                  "Width": 1620,
                  "Height": 1080,
                  "Horizontal Anchor": "left-right",
                  "Vertical Anchor": "top-bottom"
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": 20
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "Logo",
              "data": {
                "Properties": {
                  "Texture Asset": "UI/Logo",
                  "X": 530,
                  "Y": 0,
                  "Width": 560,
                  "Height": 280,
                  "Vertical Anchor": "top"
                }
              }
            },
            {
              "type": "KyUITextEntity",
              "name": "Message",
              "data": {
                "Properties": {
                  "String ID": "SnapView_Message",
                  "Font": "SnapView",
                  "X": 110,
                  "Y": 730,
                  "Width": 1400,
                  "Height": 330,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "top",
                  "Wordbreak": true,
                  "Vertical Anchor": "bottom"
                }
              }
            },
            {
              "type": "KyUIScrollingTextEntity",
              "name": "Ticker",
              "data": {
                "Properties": {
                  "String ID": "SnapView_Ticker",
                  "Font": "SnapViewTicker",
                  "X": 60,
                  "Y": 285,
                  "Width": 1500,
                  "Height": 100,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "top",
                  "Clip": true,
                  "Scroll Speed": 24,
                  "Vertical Anchor": "top"
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "OnReachedEnd": {
                        "Connections": [
                          {
                            "EntityName": "Root/Ticker",
                            "PlugName": "ResetScroll"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIPageLayoutEntity",
              "name": "Help",
              "data": {
                "Properties": {
                  "X": 160,
                  "Y": 390,
                  "Width": 1300,
                  "Height": 330,
                  "Page Layout": "SnapViewHelp",
                  "Scroll at Start": true,
                  "Scroll Speed": 120,
                  "Vertical Anchor": "top-bottom"
                }
              }
            }
          ]
        }
      }
    }


def message_box_simple_a_screen():
    """Screens/MessageBoxSimpleA."""
    return {
      "RootEntity": {
        "type": "KyUIScreenEntity",
        "data": {
          "ChildEntities": [
            {
              "type": "KyUIImageEntity",
              "name": "Panel",
              "data": {
                "Properties": {
                  "Texture Asset": "UI/Panel",
                  "X": 360,
                  "Y": 290,
                  "Width": 900,
                  "Height": 500
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": 10
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "PanelEdge",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 255,
                    "G": 214,
                    "B": 120,
                    "A": 255
                  },
                  "X": 360,
                  "Y": 290,
                  "Width": 900,
                  "Height": 6
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "Heading",
              "data": {
                "Properties": {
                  "Text": "[[MB_HEADING]]",
                  "Font": "PopupHeading",
                  "X": 400,
                  "Y": 320,
                  "Width": 820,
                  "Height": 90,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "top"
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "Body",
              "data": {
                "Properties": {
                  "Text": "[[MB_BODY]]",
                  "Font": "PopupBody",
                  "X": 420,
                  "Y": 420,
                  "Width": 780,
                  "Height": 220,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "top",
                  "Wordbreak": true
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "ButtonA",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 255,
                    "G": 214,
                    "B": 120,
                    "A": 255
                  },
                  "X": 660,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "ButtonAText",
              "data": {
                "Properties": {
                  "Text": "[[MB_BUTTON_A]]",
                  "Font": "PopupButton",
                  "X": 660,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "center"
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": -5
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUITouchButtonEntity",
              "name": "ButtonATouch",
              "data": {
                "Properties": {
                  "TouchX": 660,
                  "TouchY": 660,
                  "TouchWidth": 300,
                  "TouchHeight": 90
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Pressed": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseA",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIGamePadInputEntity",
              "name": "ButtonAPad",
              "data": {
                "Properties": {
                  "Channel": "Select"
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Trigger": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseA",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyCloseMessageBoxEntity",
              "name": "CloseA",
              "data": {
                "Properties": {
                  "MessageBox Result": "OnA"
                }
              }
            }
          ]
        }
      }
    }


def message_box_simple_ab_screen():
    """Screens/MessageBoxSimpleAB."""
    return {
      "RootEntity": {
        "type": "KyUIScreenEntity",
        "data": {
          "ChildEntities": [
            {
              "type": "KyUIImageEntity",
              "name": "Panel",
              "data": {
                "Properties": {
                  "Texture Asset": "UI/Panel",
                  "X": 360,
                  "Y": 290,
                  "Width": 900,
                  "Height": 500
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": 10
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "PanelEdge",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 255,
                    "G": 214,
                    "B": 120,
                    "A": 255
                  },
                  "X": 360,
                  "Y": 290,
                  "Width": 900,
                  "Height": 6
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "Heading",
              "data": {
                "Properties": {
                  "Text": "[[MB_HEADING]]",
                  "Font": "PopupHeading",
                  "X": 400,
                  "Y": 320,
                  "Width": 820,
                  "Height": 90,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "top"
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "Body",
              "data": {
                "Properties": {
                  "Text": "[[MB_BODY]]",
                  "Font": "PopupBody",
                  "X": 420,
                  "Y": 420,
                  "Width": 780,
                  "Height": 220,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "top",
                  "Wordbreak": true
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "ButtonA",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 255,
                    "G": 214,
                    "B": 120,
                    "A": 255
                  },
                  "X": 450,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "ButtonAText",
              "data": {
                "Properties": {
                  "Text": "[[MB_BUTTON_A]]",
                  "Font": "PopupButton",
                  "X": 450,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "center"
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": -5
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUITouchButtonEntity",
              "name": "ButtonATouch",
              "data": {
                "Properties": {
                  "TouchX": 450,
                  "TouchY": 660,
                  "TouchWidth": 300,
                  "TouchHeight": 90
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Pressed": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseA",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIGamePadInputEntity",
              "name": "ButtonAPad",
              "data": {
                "Properties": {
                  "Channel": "Select"
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Trigger": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseA",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyCloseMessageBoxEntity",
              "name": "CloseA",
              "data": {
                "Properties": {
                  "MessageBox Result": "OnA"
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "ButtonB",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 255,
                    "G": 214,
                    "B": 120,
                    "A": 255
                  },
                  "X": 870,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "ButtonBText",
              "data": {
                "Properties": {
                  "Text": "[[MB_BUTTON_B]]",
                  "Font": "PopupButton",
                  "X": 870,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "center"
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": -5
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUITouchButtonEntity",
              "name": "ButtonBTouch",
              "data": {
                "Properties": {
                  "TouchX": 870,
                  "TouchY": 660,
                  "TouchWidth": 300,
                  "TouchHeight": 90
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Pressed": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseB",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIGamePadInputEntity",
              "name": "ButtonBPad",
              "data": {
                "Properties": {
                  "Channel": "Back"
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Trigger": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseB",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyCloseMessageBoxEntity",
              "name": "CloseB",
              "data": {
                "Properties": {
                  "MessageBox Result": "OnB"
                }
              }
            }
          ]
        }
      }
    }


def message_box_wait_screen():
    """Screens/MessageBoxWait."""
    return {
      "RootEntity": {
        "type": "KyUIScreenEntity",
        "data": {
          "ChildEntities": [
            {
              "type": "KyUIImageEntity",
              "name": "Panel",
              "data": {
                "Properties": {
                  "Texture Asset": "UI/Panel",
                  "X": 360,
                  "Y": 390,
                  "Width": 900,
                  "Height": 300
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": 10
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "PanelEdge",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 255,
                    "G": 214,
                    "B": 120,
                    "A": 255
                  },
                  "X": 360,
                  "Y": 390,
                  "Width": 900,
                  "Height": 6
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "Heading",
              "data": {
                "Properties": {
                  "Text": "[[MB_HEADING]]",
                  "Font": "PopupHeading",
                  "X": 400,
                  "Y": 420,
                  "Width": 820,
                  "Height": 90,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "top"
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "Body",
              "data": {
                "Properties": {
                  "Text": "[[MB_BODY]]",
                  "Font": "PopupBody",
                  "X": 420,
                  "Y": 520,
                  "Width": 780,
                  "Height": 140,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "top",
                  "Wordbreak": true
                }
              }
            }
          ]
        }
      }
    }


def dialog_quit_race_screen():
    """Screens/DialogQuitRace."""
    return {
      "RootEntity": {
        "type": "KyUIScreenEntity",
        "data": {
          "ChildEntities": [
            {
              "type": "KyUIImageEntity",
              "name": "Panel",
              "data": {
                "Properties": {
                  "Texture Asset": "UI/Panel",
                  "X": 360,
                  "Y": 290,
                  "Width": 900,
                  "Height": 500
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": 10
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "PanelEdge",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 255,
                    "G": 214,
                    "B": 120,
                    "A": 255
                  },
                  "X": 360,
                  "Y": 290,
                  "Width": 900,
                  "Height": 6
                }
              }
            },
            {
              "type": "KyUITextEntity",
              "name": "Heading",
              "data": {
                "Properties": {
                  "String ID": "Quit_Heading",
                  "Font": "PopupHeading",
                  "X": 400,
                  "Y": 320,
                  "Width": 820,
                  "Height": 90,
                  "Horizontal Alignment": "center"
                }
              }
            },
            {
              "type": "KyUITextEntity",
              "name": "Body",
              "data": {
                "Properties": {
                  "String ID": "Quit_Body",
                  "Font": "PopupBody",
                  "X": 420,
                  "Y": 420,
                  "Width": 780,
                  "Height": 220,
                  "Horizontal Alignment": "center",
                  "Wordbreak": true
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "ButtonYes",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 255,
                    "G": 214,
                    "B": 120,
                    "A": 255
                  },
                  "X": 450,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "ButtonYesText",
              "data": {
                "Properties": {
                  "Text": "[[STRING:Common_Yes]]",
                  "Font": "PopupButton",
                  "X": 450,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "center"
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": -5
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUITouchButtonEntity",
              "name": "ButtonYesTouch",
              "data": {
                "Properties": {
                  "TouchX": 450,
                  "TouchY": 660,
                  "TouchWidth": 300,
                  "TouchHeight": 90
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Pressed": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseYes",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIGamePadInputEntity",
              "name": "ButtonYesPad",
              "data": {
                "Properties": {
                  "Channel": "Select"
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Trigger": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseYes",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyCloseDialogEntity",
              "name": "CloseYes",
              "data": {
                "Properties": {
                  "Dialog Result": "OnYes"
                }
              }
            },
            {
              "type": "KyUIImageEntity",
              "name": "ButtonNo",
              "data": {
                "Properties": {
                  "Color": {
                    "R": 255,
                    "G": 214,
                    "B": 120,
                    "A": 255
                  },
                  "X": 870,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90
                }
              }
            },
            {
              "type": "KyUIDebugTextEntity",
              "name": "ButtonNoText",
              "data": {
                "Properties": {
                  "Text": "[[STRING:Common_No]]",
                  "Font": "PopupButton",
                  "X": 870,
                  "Y": 660,
                  "Width": 300,
                  "Height": 90,
                  "Horizontal Alignment": "center",
                  "Vertical Alignment": "center"
                },
                "Components": {
                  "KyTransformComponent": {
                    "Properties": {
                      "Position": {
                        "X": 0,
                        "Y": 0,
                        "Z": -5
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUITouchButtonEntity",
              "name": "ButtonNoTouch",
              "data": {
                "Properties": {
                  "TouchX": 870,
                  "TouchY": 660,
                  "TouchWidth": 300,
                  "TouchHeight": 90
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Pressed": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseNo",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyUIGamePadInputEntity",
              "name": "ButtonNoPad",
              "data": {
                "Properties": {
                  "Channel": "Back"
                },
                "Components": {
                  "KyScriptComponent": {
                    "Plugs": {
                      "Trigger": {
                        "Connections": [
                          {
                            "EntityName": "Root/CloseNo",
                            "PlugName": "Trigger"
                          }
                        ]
                      }
                    }
                  }
                }
              }
            },
            {
              "type": "KyCloseDialogEntity",
              "name": "CloseNo",
              "data": {
                "Properties": {
                  "Dialog Result": "OnNo"
                }
              }
            }
          ]
        }
      }
    }


def challenge_download_toast_screen():
    """Screens/Challenge_DownloadToast."""
    return {
      "RootEntity": {
        "type": "KyUIScreenEntity",
        "data": {
          "ChildEntities": [
            {
              "type": "KyTransitionEntity",
              "name": "Panel",
              "data": {
                "Components": {
                  "KyTransitionComponent": {
                    "Properties": {
                      "Transition": "Offset",
                      "HiddenOffset": {
                        "X": 0,
                        "Y": -260
                      },
                      "Duration In": 0.4,
                      "Duration Out": 0.3
                    }
                  }
                },
                "ChildEntities": [
                  {
                    "type": "KyUIImageEntity",
                    "name": "Background",
                    "data": {
                      "Properties": {
                        "Texture Asset": "UI/Panel",
                        "X": 480,
                        "Y": 30,
                        "Width": 660,
                        "Height": 150
                      },
                      "Components": {
                        "KyTransformComponent": {
                          "Properties": {
                            "Position": {
                              "X": 0,
                              "Y": 0,
                              "Z": 10
                            }
                          }
                        }
                      }
                    }
                  },
                  {
                    "type": "KyUIImageEntity",
                    "name": "Image",
                    "data": {
                      "Properties": {
                        "Texture Asset": "UIMacro/ToastImage",
                        "X": 505,
                        "Y": 55,
                        "Width": 200,
                        "Height": 100
                      }
                    }
                  },
                  {
                    "type": "KyUITextEntity",
                    "name": "Text",
                    "data": {
                      "Properties": {
                        "String ID": "Toast_Text",
                        "Font": "Toast",
                        "X": 725,
                        "Y": 45,
                        "Width": 395,
                        "Height": 120,
                        "Horizontal Alignment": "left",
                        "Vertical Alignment": "center",
                        "Wordbreak": true
                      }
                    }
                  }
                ]
              }
            }
          ]
        }
      }
    }


BOX_BACKING = {"R": 16, "G": 30, "B": 58, "A": 255}


def roomy_box(doc):
    """A message box or dialog laid out with room for a body of three lines
    under a heading, its buttons clear of the body, over an opaque backing
    (the panel's picture is translucent: the screen behind would show
    through its text). The same for a document already laid out so."""
    children = doc["RootEntity"]["data"]["ChildEntities"]
    buttons = any(c.get("name", "").startswith("Button") for c in children)
    top, height = (230, 620) if buttons else (330, 420)
    geometry = {"Panel": (300, top, 1020, height), "Backing": (300, top, 1020, height),
                "PanelEdge": (300, top, 1020, 6), "Heading": (340, top + 20, 940, 100),
                "Body": (360, top + 130, 900, 280 if buttons else 270)}
    if not any(c.get("name") == "Backing" for c in children):
        children.insert(0, {"type": "KyUIImageEntity", "name": "Backing", "data": {
            "Properties": {"Color": BOX_BACKING, "X": 0, "Y": 0, "Width": 0, "Height": 0},
            "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": 11}}}}}})
    for c in children:
        props = c["data"].get("Properties", {})
        name = c.get("name", "")
        if name in geometry:
            props["X"], props["Y"], props["Width"], props["Height"] = geometry[name]
        elif name.startswith("Button"):
            if "Y" in props:
                props["Y"] = top + height - 130
            if "TouchY" in props:
                props["TouchY"] = top + height - 130
    return doc
